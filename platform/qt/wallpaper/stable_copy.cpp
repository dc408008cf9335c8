#include "platform/qt/wallpaper/stable_copy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

std::string StableCopy::copy(const std::string& file) {
  namespace fs = std::filesystem;
  // A picture that cannot be read is that picture's failure. Any other is the copy folder's
  // and lasts: its message leaves out the picture, whose temporary name changes at every
  // tick, so that it reads the same each time and is reported once.
  if (!std::ifstream(file, std::ios::binary)) failUnshowable(file);
  const std::string target = folder_ + "/wallpaper-" + std::to_string(next_) + ".bmp";
  std::error_code error;
  fs::create_directories(folder_, error);
  if (!error) fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
  if (error) failWallpaper("cannot write a copy in " + folder_);
  next_ = 1 - next_;
  return target;
}

std::string defaultCopyFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/murivane";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/.cache/murivane";
}

}  // namespace murivane::qt
