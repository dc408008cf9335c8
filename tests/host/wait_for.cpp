/*
 * Tests the condition before the clock, so `ms` of 0 still asks at least once, and sleeps 20 ms
 * between tries.
 */
#include "tests/host/wait_for.h"

#include <chrono>
#include <thread>

namespace murivane::testing {

bool waitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace murivane::testing
