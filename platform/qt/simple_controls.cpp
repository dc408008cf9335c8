#include "platform/qt/simple_controls.h"

#include "platform/qt/design_look.h"

namespace murivane::qt {

QtLabel::QtLabel(const ControlDesign& design, QWidget* parent)
    : QLabel(parent),
      left_(design.bounds.left),
      right_(design.bounds.left + design.bounds.width),
      alignRight_(design.align == TextAlign::Right) {
  // File names reach labels too; they are never markup.
  setTextFormat(Qt::PlainText);
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (design.align == TextAlign::Right) horizontal = Qt::AlignRight;
  if (design.align == TextAlign::Center) horizontal = Qt::AlignHCenter;
  setAlignment(horizontal | Qt::AlignTop);
  setContentsMargins(0, 0, 0, 0);
  setMargin(0);
  setIndent(0);
  setAutoFillBackground(!design.transparent);
}

void QtLabel::setCaption(std::string_view text) {
  setText(fromBytes(text));
  const QSize fit = sizeHint();
  const int left = alignRight_ ? right_ - fit.width() : left_;
  setGeometry(left, y(), fit.width(), fit.height());
}

std::string QtLabel::caption() const {
  return text().toStdString();
}

}  // namespace murivane::qt
