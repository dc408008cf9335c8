#pragma once

namespace murivane {

// A picture made ready to become the wallpaper, in the desktop's own form (for the X root
// window a pixmap of the screen in the X server); Platform::prepareWallpaper says how it is
// made and shown. Let go unshown, it is freed.
class PreparedWallpaper {
 public:
  virtual ~PreparedWallpaper() = default;
};

}  // namespace murivane
