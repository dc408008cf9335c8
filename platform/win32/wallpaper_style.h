#pragma once

#include "platform/wallpaper_fit.h"

namespace murivane::win32 {

// How Windows places the wallpaper on each monitor: WallpaperStyle and TileWallpaper in
// HKCU\Control Panel\Desktop, which the wallpaper call after it reads. Desktop writes nothing,
// leaving the user's own choice. Throws Error with the system's message when they cannot be
// written.
void setWallpaperStyle(WallpaperFit fit);

}  // namespace murivane::win32
