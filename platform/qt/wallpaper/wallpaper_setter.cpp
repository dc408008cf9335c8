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

namespace {

// What a desktop failure already reported leaves to show: nothing.
struct NothingToShow : PreparedWallpaper {};

}  // namespace

// The call says whether it reached the desktop: only then does its success end a failure.
template <typename Call>
void ReportOnceSetter::reportOnce(Call&& call) {
  try {
    if (call()) lastFailure_.clear();
  } catch (const UnshowablePictureError&) {
    throw;
  } catch (const Error& failure) {
    if (failure.what() == lastFailure_) return;
    lastFailure_ = failure.what();
    throw;
  }
}

void ReportOnceSetter::set(const std::string& file, WallpaperFit fit) {
  reportOnce([&] {
    inner_->set(file, fit);
    return true;
  });
}

std::unique_ptr<PreparedWallpaper> ReportOnceSetter::prepare(const Bitmap& picture,
                                                             WallpaperFit fit) {
  std::unique_ptr<PreparedWallpaper> prepared = std::make_unique<NothingToShow>();
  reportOnce([&] {
    prepared = inner_->prepare(picture, fit);
    return prepared != nullptr;
  });
  return prepared;
}

void ReportOnceSetter::show(std::unique_ptr<PreparedWallpaper> wallpaper) {
  if (dynamic_cast<NothingToShow*>(wallpaper.get())) return;
  reportOnce([&] {
    inner_->show(std::move(wallpaper));
    return true;
  });
}

}  // namespace murivane::qt
