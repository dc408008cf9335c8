#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/controls.h"

namespace murivane {

// The press, hold and release of an arrow pair (UpDownArrows), as every backend runs it: a
// press reports its arrow at once; held, the arrow repeats after kDelayMs, then every
// kIntervalMs; the release is reported once per press, also when the press ends because the
// window hid. A press while one is held is ignored. While the button stays down with the
// pointer off the held arrow, the arrow is drawn raised and does not repeat; back on it, it
// repeats again after kDelayMs. The backend passes its native events in and gives the
// repeater its native timer.
class ArrowRepeat {
 public:
  // What users of the program get on every platform.
  static constexpr std::uint32_t kDelayMs = 400;
  static constexpr std::uint32_t kIntervalMs = 100;

  // `startTimer(ms)` (re)starts the backend's timer to fire after ms, which then calls
  // timerFired(); `stopTimer()` stops it.
  ArrowRepeat(UpDownArrows& arrows, std::function<void(std::uint32_t)> startTimer,
              std::function<void()> stopTimer)
      : arrows_(arrows), startTimer_(std::move(startTimer)), stopTimer_(std::move(stopTimer)) {}

  void press(ArrowDirection direction);
  void timerFired();
  // The button released, the window hidden: ends a press, if one is held.
  void release();
  // The pointer moved while the button is down: the arrow now under it, or none.
  void pointerOver(std::optional<ArrowDirection> arrow);

  // The arrow held down with the pointer on it, for drawing it pressed.
  std::optional<ArrowDirection> held() const { return away_ ? std::nullopt : held_; }

 private:
  UpDownArrows& arrows_;
  std::function<void(std::uint32_t)> startTimer_;
  std::function<void()> stopTimer_;
  std::optional<ArrowDirection> held_;
  bool away_ = false;  // the pointer is off the held arrow
};

}  // namespace murivane
