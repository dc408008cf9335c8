#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/qt/tests/real_desktops/x_desktop.h"

namespace murivane::qt::testing {
namespace {

// LXDE's desktop: pcmanfm drawing it in a window of its own over the root window, under
// openbox, with trayer as its notification area where LXDE has lxpanel's.
class Lxde : public XDesktop {
 public:
  Lxde() : XDesktop("LXDE") {
    startWindowManager("openbox", {"openbox", "--sm-disable"});
    session().start("trayer", {"trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "24", "--SetDockType", "false",
                               "--SetPartialStrut", "false", "--transparent", "false"});
    waitUntil([&] { return screen().selectionOwned("_NET_SYSTEM_TRAY_S0"); },
              "trayer's notification area");
    session().start("pcmanfm", {"pcmanfm", "--desktop"});
    waitUntil([&] { return screen().findWindowOfClass("pcmanfm") != 0; },
              "pcmanfm's desktop window");
    waitForSteadyPanel();
  }

  std::vector<std::string> wallpaperSetting() override {
    const std::string file = setting("wallpaper");
    if (file.empty()) return {};
    return {file};
  }
  std::vector<std::string> placementSetting() override { return {setting("wallpaper_mode")}; }

  // trayer tints its panel with the wallpaper, which changes under it: the icon is found by
  // its window in the tray instead of by what changed on the screen.
  void rememberTray() override {}
  void clickTrayIcon() override {
    XWindowId icon = 0;
    if (!waitFor([&] { return (icon = screen().trayIcon("murivane")) != 0; }, 10000))
      throw std::runtime_error("the program's icon did not appear in the tray");
    screen().click(icon, 1);
  }

 private:
  // A key of the desktop's settings, which pcmanfm writes as it takes a new picture.
  std::string setting(const std::string& key) {
    std::ifstream file(session().path("config/pcmanfm/default/desktop-items-0.conf"));
    for (std::string line; std::getline(file, line);)
      if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return {};
  }
};

}  // namespace

std::unique_ptr<XDesktop> startLxde() {
  return std::make_unique<Lxde>();
}

}  // namespace murivane::qt::testing
