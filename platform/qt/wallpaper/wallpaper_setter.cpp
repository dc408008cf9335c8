#include "platform/qt/wallpaper/wallpaper_setter.h"

#include "platform/error.h"

namespace murivane::qt {

void failWallpaper(const std::string& what) {
  throw Error("Cannot set the wallpaper: " + what);
}

void failUnshowable(const std::string& file, const std::string& reason) {
  throw UnshowablePictureError("Cannot set the wallpaper: cannot read " + file +
                               (reason.empty() ? "" : ": " + reason));
}

void ReportOnceSetter::set(const std::string& file, WallpaperFit fit) {
  try {
    inner_->set(file, fit);
    lastFailure_.clear();
  } catch (const UnshowablePictureError&) {
    throw;
  } catch (const Error& failure) {
    if (failure.what() == lastFailure_) return;
    lastFailure_ = failure.what();
    throw;
  }
}

}  // namespace murivane::qt
