#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostfs/host_file_system.h"

namespace murivane::qt {

// Desktops that read the wallpaper file later get a copy that outlives the rotation's
// temporary file. Each copy has a name never used before, because some desktops (GNOME Shell)
// keep the first picture they loaded for a name and do not read that name again. The newest
// two copies are kept, so the one on screen is never deleted or overwritten; older copies of
// ours in the folder go.
class StableCopy {
 public:
  explicit StableCopy(std::string folder);
  // Copies `file` and returns the copy's absolute path. Throws Error when it cannot.
  std::string copy(const std::string& file);

 private:
  // Our copies in the folder, oldest first.
  std::vector<std::string> copyNames();
  void deleteOlderCopies();

  std::string folder_;
  HostFileSystem files_;
  std::int64_t lastStamp_ = 0;
};

// $XDG_DATA_HOME/murivane, or ~/.local/share/murivane: not a cache, whose clean-up would pull
// the wallpaper from under the desktop.
std::string defaultCopyFolder();

}  // namespace murivane::qt
