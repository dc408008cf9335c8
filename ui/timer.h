#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/platform.h"

namespace murivane {

// A message-loop timer. While enabled with a non-zero interval, onTick runs every interval.
// Setting Enabled or Interval to a new value restarts the period; setting the same value again
// changes nothing. A tick that comes due while one runs is not queued a second time.
class Timer {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Called once by createTimer.
  void setDriver(std::unique_ptr<TimerDriver> driver) { driver_ = std::move(driver); }

  bool enabled() const { return enabled_; }
  std::uint32_t interval() const { return intervalMs_; }
  void setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    update();
  }
  void setInterval(std::uint32_t ms) {
    if (ms == intervalMs_) return;
    intervalMs_ = ms;
    update();
  }

  // The backend's driver calls this for each tick.
  void tick() {
    if (enabled_ && intervalMs_ != 0 && onTick) onTick();
  }

  std::function<void()> onTick;

 private:
  void update() {
    if (enabled_ && intervalMs_ != 0)
      driver_->start(intervalMs_);
    else
      driver_->stop();
  }

  std::unique_ptr<TimerDriver> driver_;
  bool enabled_ = false;
  std::uint32_t intervalMs_ = 1000;
};

// A timer that the platform's message loop drives.
inline std::unique_ptr<Timer> createTimer(Platform& platform) {
  auto timer = std::make_unique<Timer>();
  timer->setDriver(platform.createTimerDriver([t = timer.get()] { t->tick(); }));
  return timer;
}

}  // namespace murivane
