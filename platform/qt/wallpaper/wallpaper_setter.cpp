/*
 * Throws the setters' two kinds of failure under one message prefix; an empty reason ends the
 * message at the file name, without a colon.
 */
#include "platform/qt/wallpaper/wallpaper_setter.h"

#include "core/error.h"

namespace murivane::qt {

void failWallpaper(const std::string& what) {
  throw Error("Cannot set the wallpaper: " + what);
}

void failUnshowable(const std::string& file, const std::string& reason) {
  throw UnshowablePictureError("Cannot set the wallpaper: cannot read " + file +
                               (reason.empty() ? "" : ": " + reason));
}

}  // namespace murivane::qt
