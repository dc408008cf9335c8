#pragma once

namespace murivane {

// How the wallpaper is placed on each monitor. Desktop leaves the desktop's own setting as it
// is; where the host has none (the X root window), it places the picture as Fill does.
enum class WallpaperFit { Desktop, Fill, Fit, Stretch, Center, Tile };

}  // namespace murivane
