#pragma once

#include <functional>
#include <utility>

namespace murivane {

// Work that runs beside the event loop (the next picture made ready while the interval runs).
// Destroying it waits for work that has begun; work not begun is dropped.
class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // Returns once the work has ended; work not yet begun runs here, on the caller's thread.
  virtual void wait() = 0;
};

// Work run only when it is waited for: a host that runs none beside its event loop.
class DeferredWork : public BackgroundWork {
 public:
  explicit DeferredWork(std::function<void()> work) : work_(std::move(work)) {}
  void wait() override {
    if (!work_) return;
    std::function<void()> work = std::move(work_);
    work_ = nullptr;
    work();
  }

 private:
  std::function<void()> work_;
};

}  // namespace murivane
