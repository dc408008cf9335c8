#pragma once

#include <cstdint>
#include <random>

#include "platform/platform.h"

namespace murivane {

// The part of Platform whose rules every backend shares, written once: the run guard and the
// random generator. A backend derives from it and supplies its message loop and whether the
// session has ended.
class CommonPlatform : public Platform {
 public:
  // The rule of Platform::run: a session that ended before it (inside a question of the start,
  // whose loop the end left) has had its close, and run returns at once.
  void run(Window& mainWindow) final {
    if (!sessionEnded()) runMessageLoop(mainWindow);
  }

  void seedRandom(std::uint32_t seed) override { generator_.seed(seed); }
  std::int32_t random(std::int32_t n) override;

 protected:
  // The session's end has been reported (onSessionEnd ran).
  virtual bool sessionEnded() const = 0;
  // Shows the main window (centred, activated) and dispatches events until it has closed.
  virtual void runMessageLoop(Window& mainWindow) = 0;

 private:
  std::mt19937 generator_;
};

}  // namespace murivane
