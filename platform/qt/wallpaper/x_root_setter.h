#pragma once

#include "hostfs/host_file_system.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// The X root window's background, for X sessions without a known desktop: a pixmap of the
// screen with the whole picture placed on each monitor by the fit mode (Desktop is Fill here),
// published in _XROOTPMAP_ID and ESETROOT_PMAP_ID so that compositors and terminals see it.
// The pixmap outlives the program; the one it replaces is freed. Done before set() returns.
// The file is read through the file layer (plain files only) and by the program's own BMP
// reader, with its bound on the picture's size; the pixels reach the server once, a band of
// rows at a time, through shared memory where the server offers it. A picture in memory is
// taken as it is: prepare() draws it into the new pixmap in the server, show() sets that on
// the root window and in the properties.
class XRootSetter : public WallpaperSetter {
 public:
  void set(const std::string& file, WallpaperFit fit) override;
  std::unique_ptr<PreparedWallpaper> prepare(const Bitmap& picture, WallpaperFit fit) override;
  void show(std::unique_ptr<PreparedWallpaper> wallpaper) override;

 private:
  HostFileSystem files_;
};

}  // namespace murivane::qt
