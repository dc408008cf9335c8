#include "platform/qt/up_down_widget.h"

#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

#include "platform/qt/design_look.h"

namespace murivane::qt {

UpDownWidget::UpDownWidget(bool showsHint, QWidget* parent)
    : QWidget(parent),
      showsHint_(showsHint),
      repeat_(
          *this, [this](std::uint32_t ms) { timer_.start(static_cast<int>(ms)); },
          [this] { timer_.stop(); }) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { repeat_.timerFired(); });
}

void UpDownWidget::setHint(std::string_view text) {
  if (showsHint_) setToolTip(plainToolTip(text));
}

void UpDownWidget::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  const int half = height() / 2;
  const QRect halves[] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  for (int i = 0; i < 2; ++i) {
    const auto direction = i == 0 ? ArrowDirection::Up : ArrowDirection::Down;
    QStyleOption option;
    option.initFrom(this);
    option.rect = halves[i];
    option.state |= repeat_.held() == direction ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.drawPrimitive(QStyle::PE_PanelButtonBevel, option);
    option.rect = halves[i].adjusted(3, 2, -3, -2);
    painter.drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                          option);
  }
}

void UpDownWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || repeat_.held()) return;
  repeat_.press(event->position().y() < height() / 2 ? ArrowDirection::Up : ArrowDirection::Down);
  update();
}

void UpDownWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  repeat_.release();
  update();
}

// Moves come while the button is down (no mouse tracking), to the widget it was pressed on.
void UpDownWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  std::optional<ArrowDirection> over;
  if (rect().contains(at)) over = at.y() < height() / 2 ? ArrowDirection::Up : ArrowDirection::Down;
  const std::optional<ArrowDirection> before = repeat_.held();
  repeat_.pointerOver(over);
  if (repeat_.held() != before) update();
}

// A widget hidden while its button is held gets no release: the press ends here, or its
// repeats and the growing step would run on unseen, and the next press would be ignored.
void UpDownWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  repeat_.release();
  update();
}

}  // namespace murivane::qt
