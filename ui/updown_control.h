#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls.h"

namespace murivane {

// The arrow pair's own behaviour, the same on every backend: it keeps a position between its
// minimum and maximum; a press or automatic repeat moves it by one and reports a click with
// the direction, unless it stands at the bound in that direction, when nothing is reported.
// The release is reported after every press.
class UpDownControl {
 public:
  UpDownControl(UpDownArrows& arrows, std::int16_t minimum, std::int16_t maximum,
                std::int16_t position)
      : arrows_(arrows), minimum_(minimum), maximum_(maximum), position_(position) {}

  std::int16_t position() const { return position_; }
  // Takes the value without reporting a click.
  void setPosition(std::int16_t position) { position_ = position; }

  // The hint shows while the switch is on and the text is not empty.
  void setHint(std::string text) {
    hint_ = std::move(text);
    updateHint();
  }
  const std::string& hint() const { return hint_; }
  void setShowHint(bool on) {
    showHint_ = on;
    updateHint();
  }

  // Called by the backend's arrows.
  void arrow(ArrowDirection direction) {
    if (direction == ArrowDirection::Up) {
      if (position_ >= maximum_) return;
      ++position_;
    } else {
      if (position_ <= minimum_) return;
      --position_;
    }
    if (onClick) onClick(direction);
  }
  void release() {
    if (onMouseUp) onMouseUp();
  }

  std::function<void(ArrowDirection)> onClick;
  std::function<void()> onMouseUp;

 private:
  void updateHint() { arrows_.setHint(showHint_ ? hint_ : std::string()); }

  UpDownArrows& arrows_;
  std::int16_t minimum_;
  std::int16_t maximum_;
  std::int16_t position_;
  std::string hint_;
  bool showHint_ = true;
};

}  // namespace murivane
