#pragma once

#include <string>

namespace murivane::qt {

// Desktops that read the wallpaper file later, or only when its name changes, get a copy that
// outlives the rotation's temporary file: two files used in turn, so each call hands over a
// new name and the one on screen is never overwritten.
class StableCopy {
 public:
  explicit StableCopy(std::string folder) : folder_(std::move(folder)) {}
  // Copies `file` and returns the copy's absolute path. Throws Error when it cannot.
  std::string copy(const std::string& file);

 private:
  std::string folder_;
  int next_ = 0;
};

// $XDG_CACHE_HOME/murivane, or ~/.cache/murivane.
std::string defaultCopyFolder();

}  // namespace murivane::qt
