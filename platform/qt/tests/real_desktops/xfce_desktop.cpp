/*
 * Runs an Xfce session on the private X screen: window manager, panel and desktop, each started
 * and waited for in the constructor, so a desktop that exists is ready for use. The panel can be
 * killed and started again to play a tray host that goes away and returns. Wallpaper and placement
 * are read back from xfconf through one shared lookup.
 */
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/qt/tests/real_desktops/x_desktop.h"

namespace murivane::qt::testing {
namespace {

// One panel along the top holding only the notification area, so that nothing but the
// program's icon changes in it.
constexpr const char* kPanelChannel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="24"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

class Xfce : public XDesktop {
 public:
  Xfce() : XDesktop("XFCE") {
    const std::string channels = session().path("config/xfce4/xfconf/xfce-perchannel-xml");
    std::filesystem::create_directories(channels);
    // The panel's layout has to be on disk before the first component starts, since that start
    // brings up xfconfd, which serves these settings.
    std::ofstream(channels + "/xfce4-panel.xml") << kPanelChannel;
    // xfconfd is started by the bus when the first component asks for its settings.
    startWindowManager("xfwm4", {"xfwm4"});
    startPanel();
    session().start("xfdesktop", {"xfdesktop"});
    waitUntil([&] { return screen().findWindowOfClass("xfdesktop") != 0; }, "xfdesktop's window");
    // One listed last-image key is enough here, even if its value is empty.
    waitUntil([&] { return !wallpaperSetting().empty(); }, "xfdesktop's backdrop settings");
    waitForSteadyPanel();
  }

  void killTrayHost() override {
    // SIGKILL leaves the panel no chance to tidy up, and kill() returns before its names are
    // released. Without the wait, a startPanel() right after could take the old panel's names for
    // the new one's.
    kill(panel_->pid(), SIGKILL);
    waitUntil(
        [&] {
          return !session().busNameOwned("org.kde.StatusNotifierWatcher") &&
                 !screen().selectionOwned("_NET_SYSTEM_TRAY_S0");
        },
        "the panel's end");
  }
  void startTrayHost() override {
    startPanel();
    waitForSteadyPanel();
  }

  // Every monitor's and workspace's last-image key: the program sets them all.
  std::vector<std::string> wallpaperSetting() override { return backdropValues(""); }
  // The image-style beside each of them.
  std::vector<std::string> placementSetting() override { return backdropValues("image-style"); }

 private:
  void startPanel() {
    panel_ = &session().start("xfce4-panel", {"xfce4-panel"});
    waitUntil([&] { return session().busNameOwned("org.kde.StatusNotifierWatcher"); },
              "the panel's notification area");
    // The panel takes icons in two ways, by status notifier and by XEmbed, and each becomes ready
    // on its own.
    waitUntil([&] { return screen().selectionOwned("_NET_SYSTEM_TRAY_S0"); },
              "the panel's tray for embedded icons");
  }

  // The value of each backdrop's key `beside` its last-image (that one when empty).
  std::vector<std::string> backdropValues(const std::string& beside) {
    std::vector<std::string> values;
    const auto properties = session().run({"xfconf-query", "-c", "xfce4-desktop", "-l"});
    if (!properties) return values;
    std::istringstream lines(*properties);
    const std::string suffix = "/last-image";
    for (std::string property; std::getline(lines, property);) {
      // The length check comes first: for a shorter name the subtraction would wrap around and
      // compare() would throw.
      if (property.size() < suffix.size() ||
          property.compare(property.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      // With "image-style", ".../workspace0/last-image" becomes ".../workspace0/image-style".
      if (!beside.empty())
        property.replace(property.size() - suffix.size(), suffix.size(), "/" + beside);
      auto value = session().run({"xfconf-query", "-c", "xfce4-desktop", "-p", property});
      // A backdrop without this key is left out, so the result can be shorter than the list of
      // pictures.
      if (!value) continue;
      if (!value->empty() && value->back() == '\n') value->pop_back();
      values.push_back(*value);
    }
    return values;
  }

  // Not owned; null until startPanel() sets it, and replaced at each restart.
  ChildProcess* panel_ = nullptr;
};

}  // namespace

std::unique_ptr<XDesktop> startXfce() {
  return std::make_unique<Xfce>();
}

}  // namespace murivane::qt::testing
