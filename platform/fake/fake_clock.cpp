#include "platform/fake/fake_clock.h"

#include <algorithm>

namespace murivane {

FakeClock::Job& FakeClock::add(std::function<void()> run) {
  jobs_.push_back(Job{std::move(run)});
  return jobs_.back();
}

void FakeClock::remove(Job& job) {
  jobs_.remove_if([&](const Job& j) { return &j == &job; });
}

void FakeClock::start(Job& job, std::uint32_t firstDelay, std::uint32_t period) {
  job.running = true;
  job.due = now_ + firstDelay;
  job.period = period;
}

void FakeClock::advance(std::uint64_t ms) {
  const std::uint64_t target = now_ + ms;
  for (;;) {
    Job* next = nullptr;
    for (Job& job : jobs_)
      if (job.running && job.due <= target && (!next || job.due < next->due)) next = &job;
    if (!next) break;
    now_ = std::max(now_, next->due);
    // The next period counts from this tick; a job that restarts itself sets its own due.
    next->due = now_ + std::max<std::uint32_t>(next->period, 1);
    next->run();
  }
  now_ = std::max(now_, target);
}

}  // namespace murivane
