#pragma once

#include <QTimer>
#include <functional>

#include "platform/timer.h"

namespace murivane::qt {

// Ticks through Qt's event loop. A QTimer never queues a second tick while one runs.
class QtTimerDriver : public TimerDriver {
 public:
  explicit QtTimerDriver(std::function<void()> onTick) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(onTick));
  }
  void start(std::uint32_t intervalMs) override { timer_.start(static_cast<int>(intervalMs)); }
  void stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace murivane::qt
