#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>

namespace murivane {

// The fake platform's virtual time. Periodic jobs (timers, held arrows) come due in time
// order; time moves only when a test advances it, or while a modal box is "read" for a while.
class FakeClock {
 public:
  struct Job {
    std::function<void()> run;
    std::uint64_t due = 0;
    std::uint32_t period = 0;
    bool running = false;
  };

  std::uint64_t now() const { return now_; }

  // The job stays valid until removed; it starts stopped.
  Job& add(std::function<void()> run);
  void remove(Job& job);
  void start(Job& job, std::uint32_t firstDelay, std::uint32_t period);
  void stop(Job& job) { job.running = false; }
  // The jobs running now: what still ticks after a window has gone.
  std::size_t runningJobs() const {
    return static_cast<std::size_t>(
        std::count_if(jobs_.begin(), jobs_.end(), [](const Job& job) { return job.running; }));
  }

  // Moves time forward by ms, running every job that comes due on the way, earliest first (in
  // order of creation when equal). A job run may itself advance the clock (a nested loop).
  void advance(std::uint64_t ms);

 private:
  std::uint64_t now_ = 0;
  std::list<Job> jobs_;
};

}  // namespace murivane
