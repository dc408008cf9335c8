/*
 * Implements a plain-text label that resizes itself from its design whenever its caption is set.
 */
#include "platform/qt/simple_controls.h"

#include "platform/common/label_bounds.h"
#include "platform/qt/design_look.h"

namespace murivane::qt {

QtLabel::QtLabel(const ControlDesign& design, QWidget* parent) : QLabel(parent), design_(design) {
  // File names reach labels too; they are never markup.
  setTextFormat(Qt::PlainText);
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (design.align == TextAlign::Right) horizontal = Qt::AlignRight;
  if (design.align == TextAlign::Center) horizontal = Qt::AlignHCenter;
  setAlignment(horizontal | Qt::AlignTop);
  // With margins and indent at zero, sizeHint() measures the text without extra padding.
  setContentsMargins(0, 0, 0, 0);
  setMargin(0);
  setIndent(0);
  setAutoFillBackground(!design.transparent);
}

void QtLabel::setCaption(std::string_view text) {
  setText(fromBytes(text));
  // Read after setText, since the hint follows the current text. The fit starts from the design,
  // not from the last geometry, so repeated captions do not drift.
  const QSize fit = sizeHint();
  const Rect at = fittedLabelBounds(design_, {fit.width(), fit.height()});
  setGeometry(at.left, at.top, at.width, at.height);
}

std::string QtLabel::caption() const {
  return text().toStdString();
}

}  // namespace murivane::qt
