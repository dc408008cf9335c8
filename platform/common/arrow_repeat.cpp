/*
 * Keeps one press at a time in held_, and passes over timer and pointer events while it is empty.
 */
#include "platform/common/arrow_repeat.h"

namespace murivane {

void ArrowRepeat::press(ArrowDirection direction) {
  if (held_) return;
  held_ = direction;
  away_ = false;
  // Started before the report, so that a release() made inside onArrow still stops it.
  startTimer_(kDelayMs);
  if (arrows_.onArrow) arrows_.onArrow(direction);
}

void ArrowRepeat::timerFired() {
  // Drops a tick that arrives after the timer was stopped.
  if (!held_ || away_) return;
  startTimer_(kIntervalMs);
  if (arrows_.onArrow) arrows_.onArrow(*held_);
}

void ArrowRepeat::release() {
  if (!held_) return;
  held_.reset();
  away_ = false;
  stopTimer_();
  if (arrows_.onRelease) arrows_.onRelease();
}

void ArrowRepeat::pointerOver(std::optional<ArrowDirection> arrow) {
  if (!held_) return;
  const bool away = arrow != held_;
  if (away == away_) return;
  away_ = away;
  if (away)
    stopTimer_();
  else
    startTimer_(kDelayMs);
}

}  // namespace murivane
