#pragma once

#include <thread>

#include "platform/background_work.h"

namespace murivane::qt {

// Work on a thread of its own, started at once.
class ThreadWork : public BackgroundWork {
 public:
  explicit ThreadWork(std::function<void()> work) : thread_(std::move(work)) {}
  ~ThreadWork() override { wait(); }
  void wait() override {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace murivane::qt
