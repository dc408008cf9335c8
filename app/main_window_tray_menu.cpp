#include <exception>

#include "app/main_window.h"

namespace murivane {
namespace {

// The ids of the tray menu's items.
constexpr int kNextPicture = 1;
constexpr int kPreviousPicture = 2;
constexpr int kShowWindow = 3;
constexpr int kStartAtLogin = 4;
constexpr int kExit = 5;
constexpr int kFitFirst = 6;  // then one id per placement, in the order of kFitItems

constexpr std::pair<WallpaperFit, const char*> kFitItems[] = {
    {WallpaperFit::Desktop, "As the Desktop Has It"},
    {WallpaperFit::Fill, "Fill"},
    {WallpaperFit::Fit, "Fit"},
    {WallpaperFit::Stretch, "Stretch"},
    {WallpaperFit::Center, "Center"},
    {WallpaperFit::Tile, "Tile"}};

}  // namespace

void TForm1::updateTrayMenu() {
  using Kind = MenuItem::Kind;
  MenuItem fit{.kind = Kind::Submenu, .text = "Fit"};
  for (int i = 0; i < static_cast<int>(std::size(kFitItems)); ++i)
    fit.items.push_back({.kind = Kind::Radio,
                         .text = kFitItems[i].second,
                         .id = kFitFirst + i,
                         .checked = fit_ == kFitItems[i].first});
  const Menu menu{
      // Honest where the menu is reached while the window is shown (the no-tray stand-in's
      // context menu): the rotation stopped, there is nothing to tick nor to show.
      {.text = "Next Picture", .id = kNextPicture, .enabled = Timer1->enabled()},
      {.text = "Previous Picture",
       .id = kPreviousPicture,
       .enabled = backSteps_ + 1 < shown_.size()},
      {.text = "Show Window", .id = kShowWindow, .enabled = !window_->visible()},
      std::move(fit),
      {.kind = Kind::Check,
       .text = "Start at Login",
       .id = kStartAtLogin,
       .checked = startsAtLogin_},
      {.kind = Kind::Separator},
      {.text = "Exit", .id = kExit},
  };
  // A menu the user may have open is left alone while nothing in it changed.
  if (menu != trayMenu_) {
    trayMenu_ = menu;
    TrayIcon1.icon().setMenu(trayMenu_);
  }
}

void TForm1::refreshTrayMenu() {
  startsAtLogin_ = platform_.startsAtLogin(StartFolder);
  updateTrayMenu();
}

void TForm1::trayMenuChoice(int id) {
  switch (id) {
    case kNextPicture:
      return nextPictureClick();
    case kPreviousPicture:
      return previousPictureClick();
    case kShowWindow:
      return TrayIcon1Click();
    case kStartAtLogin:
      return startAtLoginClick();
    case kExit:
      return BitBtn3Click();
    default:
      if (id >= kFitFirst && id < kFitFirst + static_cast<int>(std::size(kFitItems)))
        fitClick(kFitItems[id - kFitFirst].first);
  }
}

// The menu's items from outside, for desktops where no tray shows the menu. Before the window
// was first shown, the start-up's open box comes forward, as for a second start, and nothing
// else happens. While the window is shown (the rotation stopped) the user is at the window:
// Next and Previous do nothing then, and Exit closes the window as its own Exit does.
void TForm1::instanceCommand(InstanceCommand command) {
  if (!activated_) {
    platform_.bringMessageBoxForward();
    return;
  }
  switch (command) {
    case InstanceCommand::Next:
      return nextPictureClick();
    case InstanceCommand::Previous:
      if (Timer1->enabled()) previousPictureClick();
      return;
    case InstanceCommand::Exit:
      return BitBtn3Click();
  }
}

// The tick itself, now; the interval then runs again from here.
void TForm1::nextPictureClick() {
  if (tickReportOpen_ || !Timer1->enabled()) return;
  Timer1Timer();
  if (!Timer1->enabled()) return;  // stopped while a report of the tick was open
  Timer1->setEnabled(false);
  Timer1->setEnabled(true);
}

// The picture shown before the one on the desktop. The rotation's place stays as it was, and
// the picture gets a whole interval like any other.
void TForm1::previousPictureClick() {
  if (tickReportOpen_ || backSteps_ + 1 >= shown_.size()) return;
  ++backSteps_;
  updateTrayMenu();
  showPictureFromMenu(shown_[shown_.size() - 1 - backSteps_]);
  if (!Timer1->enabled()) return;
  Timer1->setEnabled(false);
  Timer1->setEnabled(true);
}

// The picture on the desktop is set again, placed the new way.
void TForm1::fitClick(WallpaperFit fit) {
  if (fit == fit_) return;
  fit_ = fit;
  updateTrayMenu();
  if (tickReportOpen_ || shown_.empty()) return;
  showPictureFromMenu(shown_[shown_.size() - 1 - backSteps_]);
}

// The tick shows what the session's entry says afterwards, whether the change was made or not.
void TForm1::startAtLoginClick() {
  std::exception_ptr failure;
  try {
    platform_.setStartAtLogin(StartFolder, !startsAtLogin_);
  } catch (...) {
    failure = std::current_exception();
  }
  startsAtLogin_ = platform_.startsAtLogin(StartFolder);
  updateTrayMenu();
  if (failure) std::rethrow_exception(failure);
}

void TForm1::showPictureFromMenu(const std::string& name) {
  // The next picture's work may be talking to the desktop: it ends first.
  if (nextWork_) nextWork_->wait();
  try {
    showPicture(name);
  } catch (const std::exception& failure) {
    reportTickFailure(failure);
  }
}

}  // namespace murivane
