#pragma once

#include <QTimer>
#include <QWidget>

#include "platform/common/arrow_repeat.h"
#include "platform/controls.h"

namespace murivane::qt {

// A vertical pair of arrows that reports a press, automatic repeats while the button is held
// with the pointer on the arrow, and the release (ArrowRepeat); it keeps no position of its own.
class UpDownWidget : public QWidget, public UpDownArrows {
 public:
  UpDownWidget(bool showsHint, QWidget* parent);
  void setHint(std::string_view text) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool showsHint_;
  QTimer timer_;
  ArrowRepeat repeat_;
};

}  // namespace murivane::qt
