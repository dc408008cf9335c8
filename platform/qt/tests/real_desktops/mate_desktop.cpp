#include <stdexcept>

#include "platform/qt/tests/real_desktops/x_desktop.h"

namespace murivane::qt::testing {
namespace {

// One panel along the top holding only the notification area, so that nothing but the
// program's icon changes in it. Written before the panel starts, so that it does not lay out
// its default panels.
constexpr std::pair<const char*, const char*> kPanelLayout[] = {
    {"general/toplevel-id-list", "['top']"},
    {"general/object-id-list", "['tray']"},
    {"toplevels/top/orientation", "'top'"},
    {"toplevels/top/expand", "true"},
    {"toplevels/top/size", "24"},
    {"objects/tray/object-type", "'applet'"},
    {"objects/tray/applet-iid", "'NotificationAreaAppletFactory::NotificationArea'"},
    {"objects/tray/toplevel-id", "'top'"},
    {"objects/tray/position", "0"},
    {"objects/tray/locked", "true"},
};

class Mate : public XDesktop {
 public:
  Mate() : XDesktop("MATE") {
    std::string failure;
    for (const auto& [key, value] : kPanelLayout)
      if (!session().run({"dconf", "write", std::string("/org/mate/panel/") + key, value},
                         &failure))
        throw std::runtime_error("cannot lay out the panel: " + failure);
    startWindowManager("marco", {"marco", "--no-composite"});
    session().start("mate-panel", {"mate-panel"});
    waitUntil([&] { return session().busNameOwned("org.kde.StatusNotifierWatcher"); },
              "the panel's notification area");
    waitUntil([&] { return screen().selectionOwned("_NET_SYSTEM_TRAY_S0"); },
              "the panel's tray for embedded icons");
    // caja leaves the desktop alone when it runs as root, unless told.
    session().start("caja", {"caja", "--force-desktop", "--no-default-window"});
    waitUntil([&] { return screen().findWindowOfClass("desktop_window") != 0; },
              "caja's desktop window");
    waitForSteadyPanel();
  }

  std::vector<std::string> wallpaperSetting() override {
    auto value = session().run({"gsettings", "get", "org.mate.background", "picture-filename"});
    // A GVariant string: '...' around the file name.
    if (!value || value->size() < 3) return {};
    return {value->substr(1, value->find_last_of('\'') - 1)};
  }
};

}  // namespace

std::unique_ptr<XDesktop> startMate() {
  return std::make_unique<Mate>();
}

}  // namespace murivane::qt::testing
