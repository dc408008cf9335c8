#include <algorithm>
#include <optional>
#include <utility>

#include "app/interval.h"
#include "app/main_window.h"
#include "app/rotation.h"
#include "core/error.h"

namespace murivane {

std::uint32_t rotationIntervalMs(std::int32_t seconds) {
  return static_cast<std::uint32_t>(std::clamp(seconds, kMinInterval, kMaxInterval)) * 1000u;
}

void TForm1::BitBtn1Click() {
  IntervalSecs = intervalValue(Label1().caption());
  Timer1->setInterval(kFirstTickMs);
  Timer1->setEnabled(true);
  refreshTrayMenu();
  TrayIcon1.setActive(true);
  prepareNext();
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
    updateTrayMenu();
  }
  if (Timer1->enabled()) prepareNext();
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
int TForm1::chooseNextEntry(std::vector<std::int32_t>* draws) {
  const int count = listbox1.count();
  int index = CurrentIndex;
  do {
    if (CheckBox1().checked()) {
      index = platform_.random(count);
      if (draws) draws->push_back(index);
    } else {
      index = index + 1;
    }
    if (index >= count || index < 0) index = 0;
  } while (!listbox1.checked(index));
  return index;
}

// The choice is made ahead, with the draws a tick would make, and made again here with the
// list as it is now: an entry unticked since gives the next the draws lead to, and list
// order is chosen anew (it draws nothing).
int TForm1::confirmChoice(const NextPicture* next) {
  if (!next || !next->random || !CheckBox1().checked()) return chooseNextEntry();
  const int count = listbox1.count();
  for (std::int32_t draw : next->draws) {
    const int index = draw >= count || draw < 0 ? 0 : draw;
    if (listbox1.checked(index)) return index;
  }
  return chooseNextEntry();
}

void TForm1::prepareNext() {
  if (next_ || listbox1.count() == 0 || !hasEnabledEntry()) return;
  auto next = std::make_unique<NextPicture>(platform_.fileSystem());
  next->random = CheckBox1().checked();
  next->index = chooseNextEntry(&next->draws);
  next->name = listbox1.text(next->index);
  next->fit = fit_;
  // Too long a name fails at the tick; other entries the desktop gets as they are.
  const std::optional<PictureKind> kind =
      next->name.size() > kMaxWallpaperName ? std::nullopt : kindToConvert(next->name);
  NextPicture& ready = *next;
  next_ = std::move(next);
  if (!kind) return;
  ready.stamp = stampOf(platform_.fileSystem(), ready.name);
  nextWork_ = platform_.startBackgroundWork([this, &ready, kind = *kind, jpeg = ConvertImage.jpeg] {
    prepareNextPicture(platform_, jpeg, kind, ready);
  });
}

std::unique_ptr<NextPicture> TForm1::takeNext() {
  if (nextWork_) nextWork_->wait();
  nextWork_.reset();
  return std::move(next_);
}

void TForm1::changeWallpaper() {
  std::unique_ptr<NextPicture> next = takeNext();
  CurrentIndex = confirmChoice(next.get());
  const std::string name(listbox1.text(CurrentIndex));
  // A picture made ready for another entry or placement, or from a file changed since, is
  // made anew now, as a tick without one would.
  const bool madeFromTheFile =
      next && (next->wallpaper || !next->bitmapFile.empty() || next->failure);
  if (next && (next->index != CurrentIndex || next->name != name || next->fit != fit_ ||
               (madeFromTheFile && next->stamp != stampOf(platform_.fileSystem(), name))))
    next.reset();
  // The rotation goes on from where it was, whatever "Previous Picture" showed meanwhile.
  backSteps_ = 0;
  try {
    showPicture(name, std::move(next));
  } catch (...) {
    updateTrayMenu();
    throw;
  }
  shown_.push_back(name);
  if (shown_.size() > kShownKept) shown_.pop_front();
  updateTrayMenu();
}

void TForm1::showPicture(const std::string& name, std::unique_ptr<NextPicture> ready) {
  TrayIcon1.setHint(name);
  // Only an edited list file holds such a name; it stays in the catalogue but is never set.
  if (name.size() > kMaxWallpaperName)
    throw Error("Cannot set the wallpaper: the file name is longer than " +
                std::to_string(kMaxWallpaperName) + " characters (" + name.substr(0, 40) + "...)");
  const std::optional<PictureKind> kind = kindToConvert(name);
  if (!kind) {
    WallpaperFile = name;
    // An entry handed over as it is may be missing or no bitmap: the wallpaper then stays as
    // it was and nothing is reported, so the rotation goes on without a box at every pass.
    try {
      platform_.setWallpaper(WallpaperFile, fit_);
    } catch (const UnshowablePictureError&) {
    }
    return;
  }
  // Nothing reads the decoded picture once the desktop has it (in its own form or as the
  // file), and a program that waits in the tray for hours must not hold hundreds of megabytes
  // for it: making it ready lets it go.
  if (!ready) {
    ready = std::make_unique<NextPicture>(platform_.fileSystem());
    ready->name = name;
    ready->fit = fit_;
    prepareNextPicture(platform_, ConvertImage.jpeg, *kind, *ready);
  }
  if (ready->failure) std::rethrow_exception(ready->failure);
  if (ready->wallpaper) {
    platform_.showWallpaper(std::move(ready->wallpaper));
    return;
  }
  WallpaperFile = std::exchange(ready->bitmapFile, {});
  try {
    platform_.setWallpaper(WallpaperFile, fit_);
  } catch (...) {
    platform_.fileSystem().deleteFile(WallpaperFile);
    throw;
  }
  platform_.fileSystem().deleteFile(WallpaperFile);
}

// Another start on this folder brings the window back as a click on the tray icon does. While
// the start-up is still under way (its question or a report is open, the window not yet
// shown), that box comes to the front instead, and the start-up goes on.
void TForm1::secondStart() {
  if (!activated_) {
    platform_.bringMessageBoxForward();
    return;
  }
  TrayIcon1Click();
}

void TForm1::TrayIcon1Click() {
  Timer1->setEnabled(false);
  Timer1->setInterval(kFirstTickMs);
  TrayIcon1.setActive(false);
  window_->show();
  ++stops_;
  updateTrayMenu();
}

}  // namespace murivane
