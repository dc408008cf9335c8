#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

enum class Desktop {
  Gnome,
  Cinnamon,
  Mate,
  Xfce,
  Plasma,
  Lxde,
  Lxqt,
  Sway,
  Wlroots,
  XRoot,
  Unsupported
};

// Reads an environment variable; empty when unset.
using Environment = std::function<std::string(const char* name)>;

// The desktop whose wallpaper mechanism this session uses, from XDG_CURRENT_DESKTOP,
// DESKTOP_SESSION, SWAYSOCK, WAYLAND_DISPLAY and DISPLAY.
Desktop detectDesktop(const Environment& environment);

// The setter for the desktop. Desktops that read the file later get copies in `copyFolder`.
std::unique_ptr<WallpaperSetter> makeWallpaperSetter(Desktop desktop,
                                                     const std::string& copyFolder);

// The process's own environment.
std::string processEnvironment(const char* name);

}  // namespace murivane::qt
