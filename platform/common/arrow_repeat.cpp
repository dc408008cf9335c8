#include "platform/common/arrow_repeat.h"

namespace murivane {

void ArrowRepeat::press(ArrowDirection direction) {
  if (held_) return;
  held_ = direction;
  startTimer_(kDelayMs);
  if (arrows_.onArrow) arrows_.onArrow(direction);
}

void ArrowRepeat::timerFired() {
  if (!held_) return;
  startTimer_(kIntervalMs);
  if (arrows_.onArrow) arrows_.onArrow(*held_);
}

void ArrowRepeat::release() {
  if (!held_) return;
  held_.reset();
  stopTimer_();
  if (arrows_.onRelease) arrows_.onRelease();
}

}  // namespace murivane
