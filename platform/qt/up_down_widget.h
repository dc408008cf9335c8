#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

#include "platform/controls.h"

namespace murivane::qt {

// A vertical pair of arrows that reports a press, automatic repeats while the button is held,
// and the release; it keeps no position of its own.
class UpDownWidget : public QWidget, public UpDownArrows {
 public:
  // Held as long as this, a press starts repeating, then repeats at the second interval.
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 100;

  UpDownWidget(bool showsHint, QWidget* parent);
  void setHint(std::string_view text) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void arrow(ArrowDirection direction);
  void endPress();

  bool showsHint_;
  std::optional<ArrowDirection> held_;
  QTimer repeat_;
};

}  // namespace murivane::qt
