/*
 * Makes one object both a Qt child widget and the program's Picture control, so QtWindow can build
 * it as the one and hand it out as the other.
 */
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/controls.h"

namespace murivane::qt {

// Draws a bitmap at its top-left corner without scaling; transparent pixels show the window.
class PictureWidget : public QWidget, public Picture {
 public:
  PictureWidget(bool showsHint, QWidget* parent);

  void setBitmap(Bitmap bitmap, std::optional<Rgb> transparentKey) override;
  void clear() override;
  void setBounds(Rect bounds) override;
  Rect bounds() const override;
  void setVisible(bool visible) override { QWidget::setVisible(visible); }
  // Asks the picture's own flag: in a window not yet shown it still counts as visible unless
  // hidden itself.
  bool visible() const override { return !isHidden(); }
  void setHint(std::string_view text) override;

  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool showsHint_;
  QImage image_;
};

}  // namespace murivane::qt
