/*
 * Keeps one converted image for a picture control: setting or clearing it swaps the image and
 * requests a repaint, which draws whatever is held by then.
 */
#include "platform/qt/picture_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/bitmap_image.h"
#include "platform/qt/design_look.h"

namespace murivane::qt {

PictureWidget::PictureWidget(bool showsHint, QWidget* parent)
    : QWidget(parent), showsHint_(showsHint) {}

void PictureWidget::setBitmap(Bitmap bitmap, std::optional<Rgb> transparentKey) {
  image_ = toImage(bitmap, transparentKey);
  update();
}

void PictureWidget::clear() {
  image_ = QImage();
  update();
}

void PictureWidget::setBounds(Rect bounds) {
  setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

Rect PictureWidget::bounds() const {
  return {x(), y(), width(), height()};
}

void PictureWidget::setHint(std::string_view text) {
  if (showsHint_) setToolTip(plainToolTip(text));
}

void PictureWidget::paintEvent(QPaintEvent*) {
  // Without an image nothing is drawn, and the window behind shows through.
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class is not called, so the event stays accepted and does not reach the window's own
  // double-click handler.
  if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

}  // namespace murivane::qt
