#include "platform/common/common_platform.h"

namespace murivane {

std::int32_t CommonPlatform::random(std::int32_t n) {
  if (n <= 1) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(generator_);
}

namespace {

// What prepareWallpaper gives for a failure of the desktop already reported: nothing to show.
struct NothingToShow : PreparedWallpaper {};

}  // namespace

bool CommonPlatform::reports(const Error& failure) {
  if (dynamic_cast<const UnshowablePictureError*>(&failure)) return true;
  std::lock_guard lock(reportMutex_);
  if (reportedFailure_ == failure.what()) return false;
  reportedFailure_ = failure.what();
  return true;
}

void CommonPlatform::desktopShowedWallpaper() {
  std::lock_guard lock(reportMutex_);
  reportedFailure_.reset();
}

template <typename Call>
void CommonPlatform::underReportRule(Call&& call) {
  try {
    if (call()) desktopShowedWallpaper();
  } catch (const Error& failure) {
    if (reports(failure)) throw;
  }
}

void CommonPlatform::setWallpaper(const std::string& bitmapFile, WallpaperFit fit) {
  underReportRule([&] { return setDesktopWallpaper(bitmapFile, fit) == DesktopCall::Done; });
}

// A picture made ready is not shown yet: only showing it ends a failure.
std::unique_ptr<PreparedWallpaper> CommonPlatform::prepareWallpaper(const Bitmap& picture,
                                                                    WallpaperFit fit) {
  std::unique_ptr<PreparedWallpaper> prepared = std::make_unique<NothingToShow>();
  underReportRule([&] {
    prepared = prepareDesktopWallpaper(picture, fit);
    return false;
  });
  return prepared;
}

void CommonPlatform::showWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) {
  if (dynamic_cast<NothingToShow*>(wallpaper.get())) return;
  underReportRule([&] {
    showDesktopWallpaper(std::move(wallpaper));
    return true;
  });
}

void CommonPlatform::lateWallpaperFailure(const Error& failure) {
  if (reports(failure) && onWallpaperFailure) onWallpaperFailure(failure);
}

}  // namespace murivane
