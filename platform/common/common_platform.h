#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/platform.h"

namespace murivane {

// The part of Platform whose rules every backend shares, written once: the run guard, the
// random generator and the reporting of a failing wallpaper. A backend derives from it and
// supplies its message loop, whether the session has ended and its calls of the desktop.
class CommonPlatform : public Platform {
 public:
  // The rule of Platform::run: a session that ended before it (inside a question of the start,
  // whose loop the end left) has had its close, and run returns at once.
  void run(Window& mainWindow) final {
    if (!sessionEnded()) runMessageLoop(mainWindow);
  }

  void seedRandom(std::uint32_t seed) override { generator_.seed(seed); }
  std::int32_t random(std::int32_t n) override;

  // The rule of Platform::setWallpaper (a failure of the desktop reported once) around the
  // backend's calls of the desktop below.
  void setWallpaper(const std::string& bitmapFile, WallpaperFit fit) final;
  std::unique_ptr<PreparedWallpaper> prepareWallpaper(const Bitmap& picture,
                                                      WallpaperFit fit) final;
  void showWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) final;

 protected:
  // The session's end has been reported (onSessionEnd ran).
  virtual bool sessionEnded() const = 0;
  // Shows the main window (centred, activated) and dispatches events until it has closed.
  virtual void runMessageLoop(Window& mainWindow) = 0;

  // What a backend's call of the desktop did: the desktop shows the picture now, or its tools
  // run in the background and end later (then the backend calls one of the two below).
  enum class DesktopCall { Done, Later };
  // The backend's calls of the desktop, as Platform's setWallpaper, prepareWallpaper and
  // showWallpaper say, throwing every failure.
  virtual DesktopCall setDesktopWallpaper(const std::string& bitmapFile, WallpaperFit fit) = 0;
  virtual std::unique_ptr<PreparedWallpaper> prepareDesktopWallpaper(const Bitmap& picture,
                                                                     WallpaperFit fit) {
    (void)picture, (void)fit;
    return nullptr;
  }
  virtual void showDesktopWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) {
    (void)wallpaper;
  }
  // The tools of a call that returned Later have ended, on the event loop's thread: they
  // showed the picture (the next failure is reported again, whatever it says), or they failed
  // (reported through onWallpaperFailure as the rule says).
  void desktopShowedWallpaper();
  void lateWallpaperFailure(const Error& failure);

 private:
  // Runs a call of the desktop that says whether the desktop showed a picture; a failure
  // already reported is passed over.
  template <typename Call>
  void underReportRule(Call&& call);
  // Whether the failure is to be reported; a failure of the desktop is remembered as reported.
  bool reports(const Error& failure);

  std::mt19937 generator_;
  std::optional<std::string> reportedFailure_;  // none since the desktop showed a wallpaper
};

}  // namespace murivane
