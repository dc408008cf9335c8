#include "platform/common/common_platform.h"

#include <exception>
#include <utility>

namespace murivane {

std::int32_t CommonPlatform::random(std::int32_t n) {
  if (n <= 1) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(generator_);
}

namespace {

// A picture the desktop could not make ready: showing it throws that failure.
struct FailedPreparation : PreparedWallpaper {
  explicit FailedPreparation(std::exception_ptr failure) : failure(std::move(failure)) {}
  std::exception_ptr failure;
};

}  // namespace

bool CommonPlatform::reports(const Error& failure) {
  if (dynamic_cast<const UnshowablePictureError*>(&failure)) return true;
  if (reportedFailure_ == failure.what()) return false;
  reportedFailure_ = failure.what();
  return true;
}

void CommonPlatform::desktopShowedWallpaper() {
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

// The failure waits for showWallpaper, where the rule decides on the event loop's thread: a
// picture made ready ahead and then dropped takes no report with it.
std::unique_ptr<PreparedWallpaper> CommonPlatform::prepareWallpaper(const Bitmap& picture,
                                                                    WallpaperFit fit) {
  try {
    return prepareDesktopWallpaper(picture, fit);
  } catch (const Error&) {
    return std::make_unique<FailedPreparation>(std::current_exception());
  }
}

void CommonPlatform::showWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) {
  underReportRule([&] {
    if (auto* failed = dynamic_cast<FailedPreparation*>(wallpaper.get()))
      std::rethrow_exception(failed->failure);
    showDesktopWallpaper(std::move(wallpaper));
    return true;
  });
}

void CommonPlatform::lateWallpaperFailure(const Error& failure) {
  if (reports(failure) && onWallpaperFailure) onWallpaperFailure(failure);
}

}  // namespace murivane
