#include <algorithm>
#include <optional>

#include "app/interval.h"
#include "app/main_window.h"
#include "app/rotation.h"
#include "core/error.h"
#include "imaging/gif_image.h"

namespace murivane {
namespace {

// An empty GIF file is an empty image; the desktop would refuse the empty bitmap made of it,
// naming a temporary file already deleted. The report names the picture instead, with the
// failure its header gives.
Error pictureWithoutPixels(const std::string& name) {
  std::string failure = "the picture has no pixels";
  try {
    TGIFImage::VersionOf({});
  } catch (const std::exception& header) {
    failure = header.what();
  }
  return Error("Cannot set the wallpaper to " + name + ": " + failure);
}

}  // namespace

std::uint32_t rotationIntervalMs(std::int32_t seconds) {
  return static_cast<std::uint32_t>(std::clamp(seconds, kMinInterval, kMaxInterval)) * 1000u;
}

void TForm1::BitBtn1Click() {
  IntervalSecs = intervalValue(Label1().caption());
  startsAtLogin_ = platform_.startsAtLogin(StartFolder);
  updateTrayMenu();
  TrayIcon1.setActive(true);
  Timer1->setInterval(kFirstTickMs);
  Timer1->setEnabled(true);
}

void TForm1::Timer1Timer() {
  // The choice repeats until it reaches an enabled entry; a mark set without a report would
  // leave AnyChecked true over a catalogue without one, and the tick would never end.
  if (listbox1.count() > 0 && AnyChecked && hasEnabledEntry()) {
    try {
      changeWallpaper();
    } catch (const std::exception& failure) {
      if (!reportTickFailure(failure)) return;
    }
  }
  if (Timer1->interval() == kFirstTickMs) {
    Timer1->setInterval(rotationIntervalMs(IntervalSecs));
    window_->hide();
  }
}

// No tick runs while the report is open: the report runs the message loop, so Timer1 waits.
// Stopped from the tray icon meanwhile, the rotation stays stopped.
bool TForm1::reportTickFailure(const std::exception& failure) {
  const std::uint32_t stopsBefore = stops_;
  Timer1->setEnabled(false);
  tickReportOpen_ = true;
  application_.reportError(failure);
  tickReportOpen_ = false;
  if (stops_ != stopsBefore) return false;
  Timer1->setEnabled(true);
  return true;
}

void TForm1::reportDesktopFailure(const std::exception& failure) {
  // One report at a time: a tick's report already open tells of the desktop as it is.
  if (tickReportOpen_) return;
  if (Timer1->enabled())
    reportTickFailure(failure);
  else
    application_.reportError(failure);
}

bool TForm1::hasEnabledEntry() const {
  return listbox1.anyChecked();
}

// Random order draws uniformly among all entries; a disabled one is drawn again.
int TForm1::chooseNextEntry() {
  const int count = listbox1.count();
  int index = CurrentIndex;
  do {
    index = CheckBox1().checked() ? platform_.random(count) : index + 1;
    if (index >= count || index < 0) index = 0;
  } while (!listbox1.checked(index));
  return index;
}

void TForm1::changeWallpaper() {
  CurrentIndex = chooseNextEntry();
  const std::string name(listbox1.text(CurrentIndex));
  // The rotation goes on from where it was, whatever "Previous Picture" showed meanwhile.
  backSteps_ = 0;
  try {
    showPicture(name);
  } catch (...) {
    updateTrayMenu();
    throw;
  }
  shown_.push_back(name);
  if (shown_.size() > kShownKept) shown_.pop_front();
  updateTrayMenu();
}

void TForm1::showPicture(const std::string& name) {
  TrayIcon1.setHint(name);
  // Only an edited list file holds such a name; it stays in the catalogue but is never set.
  if (name.size() > kMaxWallpaperName)
    throw Error("Cannot set the wallpaper: the file name is longer than " +
                std::to_string(kMaxWallpaperName) + " characters (" + name.substr(0, 40) + "...)");
  const std::optional<PictureKind> kind = KindToConvert(name);
  if (!kind) {
    WallpaperFile = name;
    // An entry handed over as it is may be missing or no bitmap: the wallpaper then stays as
    // it was and nothing is reported, so the rotation goes on without a box at every pass.
    try {
      platform_.setWallpaper(WallpaperFile, Fit);
    } catch (const UnshowablePictureError&) {
    }
    return;
  }
  // Nothing reads the decoded picture once the desktop has it (in its own form or as the
  // file), and a program that waits in the tray for hours must not hold hundreds of megabytes
  // for it; so the picture goes before the wallpaper is shown, the only copy left in memory.
  std::unique_ptr<PreparedWallpaper> prepared;
  try {
    DecodePicture(platform_.fileSystem(), name, *kind, ConvertImage);
    if (ConvertImage.bitmap->empty()) throw pictureWithoutPixels(name);
    prepared = platform_.prepareWallpaper(*ConvertImage.bitmap, Fit);
    if (!prepared) WallpaperFile = WriteTempBitmap(platform_.fileSystem(), *ConvertImage.bitmap);
  } catch (...) {
    ConvertImage.release();
    throw;
  }
  ConvertImage.release();
  if (prepared) {
    platform_.showWallpaper(std::move(prepared));
    return;
  }
  try {
    platform_.setWallpaper(WallpaperFile, Fit);
  } catch (...) {
    platform_.fileSystem().deleteFile(WallpaperFile);
    throw;
  }
  platform_.fileSystem().deleteFile(WallpaperFile);
}

void TForm1::TrayIcon1Click() {
  Timer1->setEnabled(false);
  Timer1->setInterval(kFirstTickMs);
  TrayIcon1.setActive(false);
  window_->show();
  ++stops_;
}

}  // namespace murivane
