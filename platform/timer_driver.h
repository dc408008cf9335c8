#pragma once

#include <cstdint>

namespace murivane {

// What a backend supplies for a timer: periodic ticks through its message loop. start() while
// running restarts the period.
class TimerDriver {
 public:
  virtual ~TimerDriver() = default;
  virtual void start(std::uint32_t intervalMs) = 0;
  virtual void stop() = 0;
};

}  // namespace murivane
