#pragma once

#include <QImage>
#include <QSize>

#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// The X root window's background, for X sessions without a known desktop: a pixmap of the
// picture scaled to fill the screen keeping its proportions (what overflows is cropped),
// published in _XROOTPMAP_ID and ESETROOT_PMAP_ID so that compositors and terminals see it.
// The pixmap outlives the program; the one it replaces is freed. Done before set() returns.
class XRootSetter : public WallpaperSetter {
 public:
  void set(const std::string& file) override;
};

// The picture scaled to cover `screen` keeping its proportions, centred and cropped.
QImage coverScreen(const QImage& picture, QSize screen);

}  // namespace murivane::qt
