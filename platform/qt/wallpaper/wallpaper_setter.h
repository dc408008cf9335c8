#pragma once

#include <memory>
#include <string>

#include "platform/wallpaper_fit.h"

namespace murivane::qt {

// One desktop's way of showing a bitmap file as the wallpaper. set() throws Error with a
// message for the user when the desktop refuses.
class WallpaperSetter {
 public:
  virtual ~WallpaperSetter() = default;
  // `file` is an absolute path; it may be deleted as soon as set() returns. `fit` places it on
  // each monitor; Desktop leaves the desktop's own setting as it is.
  virtual void set(const std::string& file, WallpaperFit fit) = 0;
};

// Fails with Error "Cannot set the wallpaper: <what>", the one form of every setter's failure.
[[noreturn]] void failWallpaper(const std::string& what);
// Fails in that form with UnshowablePictureError: the file is missing or no picture.
[[noreturn]] void failUnshowable(const std::string& file, const std::string& reason = {});

// Reports a lasting failure once: the same failure again is passed over silently until a call
// succeeds or fails differently, so a rotation does not open the same report at every tick.
// A file that cannot be shown always passes through and leaves that state alone: it says
// nothing about the desktop.
class ReportOnceSetter : public WallpaperSetter {
 public:
  explicit ReportOnceSetter(std::unique_ptr<WallpaperSetter> inner) : inner_(std::move(inner)) {}
  void set(const std::string& file, WallpaperFit fit) override;

 private:
  std::unique_ptr<WallpaperSetter> inner_;
  std::string lastFailure_;
};

}  // namespace murivane::qt
