#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "platform/qt/tests/real_desktops/desktop_session.h"

namespace murivane::qt::testing {

// A desktop brought up from its real components in a private session, and what the tests
// look at on it: the screen, the desktop's own wallpaper setting, the tray, the program's
// main window. Construction waits for every component to be ready and throws when one is not.
class RealDesktop {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  virtual ~RealDesktop() = default;

  DesktopSession& session() { return *session_; }
  // How the program reaches this desktop, on top of the session's variables.
  virtual std::map<std::string, std::string> programEnvironment() = 0;

  // What the screen shows at a point.
  virtual Rgb screenPixel(int x, int y) = 0;
  // What it shows near its bottom right corner, where no panel, desktop icon or window of the
  // program is.
  Rgb screenBackground() { return screenPixel(kSampleX, kSampleY); }
  static constexpr int kSampleX = kWidth - 60, kSampleY = kHeight - 60;
  // The whole screen as a PNG file's bytes, kept beside a failed test's log.
  virtual std::string screenshot() = 0;
  // The picture files the desktop's own setting names now, one for each key it keeps.
  virtual std::vector<std::string> wallpaperSetting() = 0;
  // How the desktop's own setting places the picture, one value for each key it keeps.
  virtual std::vector<std::string> placementSetting() { return {}; }

  // Notes how the tray looks while the program has no icon in it.
  virtual void rememberTray() {}
  // Kills the panel that holds the tray, as a crash does, and starts it again; each returns
  // once the tray is gone or back. Only for the desktops whose tests restart it.
  virtual void killTrayHost() { throw std::logic_error("this desktop's tray is not restarted"); }
  virtual void startTrayHost() { throw std::logic_error("this desktop's tray is not restarted"); }
  // Clicks the program's tray icon as the user would; throws when there is none to click.
  virtual void clickTrayIcon() = 0;
  // Opens the icon's menu with a right click and presses the keys in it (xdotool's names).
  virtual void chooseFromTrayMenu(const std::vector<std::string>& keys) {
    (void)keys;
    throw std::runtime_error("the tests open no tray menu on this desktop");
  }
  // The names of the items of the icon's menu, opened with a right click and closed again.
  std::vector<std::string> trayMenuItems() { return trayMenuItems({}, {}); }
  // The same with the submenu of that name opened as well (its items among the others), of the
  // items in an accessibility state ("checked", "sensitive") only when one is given.
  virtual std::vector<std::string> trayMenuItems(const std::string& submenu,
                                                 const std::string& state) {
    (void)submenu, (void)state;
    throw std::runtime_error("the tests read no tray menu on this desktop");
  }
  // Opens the icon's menu with a right click and clicks the item of that name.
  virtual void chooseTrayMenuItem(const std::string& name) {
    (void)name;
    throw std::runtime_error("the tests read no tray menu on this desktop");
  }
  // Right-clicks the shown main window with the pointer and presses the keys in the menu that
  // opens (where there is no tray, the tray's menu).
  virtual void chooseFromWindowMenu(const std::vector<std::string>& keys) {
    (void)keys;
    throw std::runtime_error("the tests open no window menu on this desktop");
  }
  // Whether the program's main window is shown, and whether it is the active window.
  virtual bool mainWindowShown() = 0;
  virtual bool mainWindowActive() = 0;
  // The id by which a Wayland compositor's dock matches the main window to its menu entry.
  virtual std::string mainWindowAppId() {
    throw std::runtime_error("the tests read no app id on this desktop");
  }

 protected:
  explicit RealDesktop(bool unprivileged)
      : session_(std::make_unique<DesktopSession>(unprivileged)) {}
  // Ends the session's processes before what a subclass started for it (its X server).
  void endSession() { session_.reset(); }
  // Throws, with the components' logs, when `ready` does not come true in time.
  void waitUntil(const std::function<bool()>& ready, const std::string& what, int ms = 20000);

 private:
  std::unique_ptr<DesktopSession> session_;
};

std::unique_ptr<RealDesktop> startSway();
std::unique_ptr<RealDesktop> startWlrootsStandIn();

// The swaybg processes of a session: when each started (clock ticks since boot), the pictures
// it shows and how it places them.
struct SwaybgRun {
  unsigned long started = 0;
  std::vector<std::string> pictures, modes;
};
std::vector<SwaybgRun> swaybgsOf(DesktopSession& session);

}  // namespace murivane::qt::testing
