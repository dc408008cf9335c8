#pragma once

#include <QTimer>
#include <functional>

#include "platform/qt/memory_release.h"
#include "platform/timer_driver.h"

namespace murivane::qt {

// Ticks through Qt's event loop. A QTimer never queues a second tick while one runs. What a
// tick frees is given back when it ends.
class QtTimerDriver : public TimerDriver {
 public:
  explicit QtTimerDriver(std::function<void()> onTick) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [onTick = std::move(onTick)] {
      const HeapReuseScope heap;
      onTick();
    });
  }
  void start(std::uint32_t intervalMs) override { timer_.start(static_cast<int>(intervalMs)); }
  void stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace murivane::qt
