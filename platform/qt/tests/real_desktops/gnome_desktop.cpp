#include <QString>
#include <QUrl>
#include <stdexcept>

#include "platform/qt/tests/real_desktops/x_desktop.h"

namespace murivane::qt::testing {
namespace {

// GNOME Shell as the X window manager and compositor, which draws the background itself. It
// runs under an unprivileged account, with a system bus of the session's own.
class Gnome : public XDesktop {
 public:
  Gnome() : XDesktop("GNOME", true) {
    session().startSystemBus();
    session().setVariable("XDG_SESSION_TYPE", "x11");
    startWindowManager("gnome-shell", {"gnome-shell", "--x11"});
    waitUntil([&] { return session().busNameOwned("org.gnome.Shell"); }, "GNOME Shell's service");
    // It starts in the overview; Escape leaves it for the desktop, as a user would.
    waitUntil([&] { return overviewActive() == true; }, "GNOME Shell's overview");
    waitUntil(
        [&] {
          runToEnd({"xdotool", "key", "Escape"}, {{"DISPLAY", screen().display()}});
          return waitFor([&] { return overviewActive() == false; }, 1000);
        },
        "GNOME Shell leaving its overview");
  }

  // Both the light and the dark style's picture.
  std::vector<std::string> wallpaperSetting() override {
    std::vector<std::string> files;
    for (const char* key : {"picture-uri", "picture-uri-dark"}) {
      const auto value = session().run({"gsettings", "get", "org.gnome.desktop.background", key});
      if (!value || value->size() < 3) continue;
      const std::string uri = value->substr(1, value->find_last_of('\'') - 1);
      files.push_back(QUrl(QString::fromStdString(uri)).toLocalFile().toStdString());
    }
    return files;
  }

  std::vector<std::string> placementSetting() override {
    const auto value =
        session().run({"gsettings", "get", "org.gnome.desktop.background", "picture-options"});
    if (!value) return {};
    return {value->substr(0, value->find('\n'))};
  }

  // No tray: the program's window is minimised instead, and a click on its icon in the dash
  // activates it.
  void rememberTray() override {}
  void clickTrayIcon() override {
    const XWindowId window = screen().findClientWindow("murivane", false);
    if (!window) throw std::runtime_error("the program has no window to activate");
    screen().activate(window);
  }

 private:
  std::optional<bool> overviewActive() {
    const auto reply =
        session().run({"gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                       "/org/gnome/Shell", "--method", "org.freedesktop.DBus.Properties.Get",
                       "org.gnome.Shell", "OverviewActive"});
    if (!reply) return std::nullopt;
    return reply->find("true") != std::string::npos;
  }
};

}  // namespace

std::unique_ptr<XDesktop> startGnome() {
  return std::make_unique<Gnome>();
}

}  // namespace murivane::qt::testing
