#pragma once

#include <memory>
#include <string>

#include "core/bitmap.h"
#include "platform/prepared_wallpaper.h"
#include "platform/wallpaper_fit.h"

namespace murivane::qt {

// One desktop's way of showing a bitmap file as the wallpaper. set() throws Error with a
// message for the user when the desktop refuses, every time; the platform reports a lasting
// failure once.
class WallpaperSetter {
 public:
  virtual ~WallpaperSetter() = default;
  // `file` is an absolute path; it may be deleted as soon as set() returns. `fit` places it on
  // each monitor; Desktop leaves the desktop's own setting as it is.
  virtual void set(const std::string& file, WallpaperFit fit) = 0;
  // As the platform's prepareWallpaper and showWallpaper: a desktop that takes the picture
  // from memory makes it ready in its own form; the others give null and read files.
  virtual std::unique_ptr<PreparedWallpaper> prepare(const Bitmap& picture, WallpaperFit fit) {
    (void)picture, (void)fit;
    return nullptr;
  }
  virtual void show(std::unique_ptr<PreparedWallpaper> wallpaper) { (void)wallpaper; }
};

// Fails with Error "Cannot set the wallpaper: <what>", the one form of every setter's failure.
[[noreturn]] void failWallpaper(const std::string& what);
// Fails in that form with UnshowablePictureError: the file is missing or no picture.
[[noreturn]] void failUnshowable(const std::string& file, const std::string& reason = {});

}  // namespace murivane::qt
