#include <stdlib.h>

#include <QString>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/qt/tests/real_desktops/x_desktop.h"

namespace murivane::qt::testing {
namespace {

namespace fs = std::filesystem;

// The program's name in the dash: its desktop entry's, once the shell matched its window to it.
constexpr const char* kEntryName = "Murivane";
// The extension most GNOME users have for tray icons, as its package installs it, and the
// name it gives the program's icon: the item's title, which Qt takes from the application's name.
constexpr const char* kAppIndicatorExtension = "ubuntu-appindicators@ubuntu.com";
constexpr const char* kIndicatorName = "murivane";
using Point = std::pair<int, int>;

// GNOME Shell as the X window manager and compositor, which draws the background itself. It
// runs under an unprivileged account, with a system bus of the session's own. The program's
// desktop entry is installed as a package installs it, the program on the shell's PATH, and
// the session's pictures folder is the user's Pictures folder, where the entry starts it.
// The shell's widgets are found through its accessibility tree and clicked with the pointer.
// With the AppIndicator extension the shell is a tray host: the program's icon is in the top
// bar, where the extension draws the program's own menu.
class Gnome : public XDesktop {
 public:
  explicit Gnome(bool appIndicator) : XDesktop("GNOME", true), appIndicator_(appIndicator) {
    session().startSystemBus();
    session().setVariable("XDG_SESSION_TYPE", "x11");
    installProgram();
    setting("org.gnome.desktop.interface", "toolkit-accessibility", "true");
    // Enabled as a user does in the Extensions application, before the shell reads it.
    if (appIndicator_) {
      setting("org.gnome.shell", "disable-user-extensions", "false");
      setting("org.gnome.shell", "enabled-extensions",
              std::string("['") + kAppIndicatorExtension + "']");
    }
    const char* path = getenv("PATH");
    startWindowManager("gnome-shell", {"gnome-shell", "--x11"},
                       {{"NO_AT_BRIDGE", ""},
                        {"PATH", session().path("bin") + ":" + (path ? path : "/usr/bin:/bin")}});
    waitUntil([&] { return session().busNameOwned("org.gnome.Shell"); }, "GNOME Shell's service");
    // It starts in the overview; Escape leaves it for the desktop, as a user would.
    waitUntil([&] { return overviewActive() == true; }, "GNOME Shell's overview");
    showOverview(false);
    if (appIndicator_)
      waitUntil([&] { return statusNotifierHostRegistered(); }, "the AppIndicator extension");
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

  // Plain, no tray: the program's window is minimised instead, and a click on its icon in the
  // dash activates it; the icon's menu holds the entry's actions. With the extension a left
  // click on the top bar's icon opens its menu, as the right one does, and a double click
  // activates the program.
  void rememberTray() override {}
  void clickTrayIcon() override {
    if (appIndicator_) {
      const auto [x, y] = indicatorIcon();
      screen().clickAt(x, y, 1, 2);
      return;
    }
    const auto [x, y] = dashIcon();
    screen().clickAt(x, y);
  }
  std::vector<std::string> trayMenuItems(const std::string& submenu,
                                         const std::string& state) override {
    openIconMenu();
    if (!submenu.empty()) openSubmenu(submenu);
    std::string last, now;
    waitUntil(
        [&] {
          last = now;
          now = session().run({kWidgets, "names", "menu item"}).value_or("");
          return !now.empty() && now == last;
        },
        "the icon's menu opening");
    if (!state.empty()) now = session().run({kWidgets, "names", "menu item", state}).value_or("");
    std::vector<std::string> items;
    std::istringstream lines(now);
    // The shell marks an open submenu's own item checked.
    for (std::string line; std::getline(lines, line);)
      if (state.empty() || line != submenu) items.push_back(line);
    pressKey("Escape");  // closes the menu
    if (!appIndicator_) showOverview(false);
    return items;
  }
  // A name "Submenu/Item" opens the submenu first, as the pointer does.
  void chooseTrayMenuItem(const std::string& name) override {
    openIconMenu();
    const auto slash = name.find('/');
    if (slash != std::string::npos) openSubmenu(name.substr(0, slash));
    const std::string item = slash == std::string::npos ? name : name.substr(slash + 1);
    const auto [x, y] = steadyPoint("menu item", item, "the item " + name + " in the icon's menu");
    screen().clickAt(x, y);
    // The shell leaves the overview as it runs the item.
    if (!appIndicator_ && !waitFor([&] { return overviewActive() == false; }, 3000))
      showOverview(false);
  }

 private:
  static constexpr const char* kWidgets = MURIVANE_SHELL_WIDGETS;

  void setting(const std::string& schema, const std::string& key, const std::string& value) {
    std::string failure;
    if (!session().run({"gsettings", "set", schema, key, value}, &failure))
      throw std::runtime_error("cannot set " + schema + " " + key + ": " + failure);
  }

  void installProgram() {
    fs::create_directories(session().path("data/applications"));
    fs::copy_file(MURIVANE_DESKTOP_ENTRY,
                  session().path("data/applications/" +
                                 fs::path(MURIVANE_DESKTOP_ENTRY).filename().string()));
    fs::create_directories(session().path("bin"));
    fs::create_symlink(MURIVANE_PROGRAM, session().path("bin/murivane"));
    std::ofstream(session().path("config/user-dirs.dirs"))
        << "XDG_PICTURES_DIR=\"" << session().picturesFolder() << "\"\n";
    session().handOver(session().path("data"));
    session().handOver(session().path("bin"));
    session().handOver(session().path("config"));
  }

  void pressKey(const std::string& key) {
    runToEnd({"xdotool", "key", key}, {{"DISPLAY", screen().display()}});
  }
  // Opens or leaves the overview with its keys, as a user does.
  void showOverview(bool shown) {
    waitUntil(
        [&] {
          if (overviewActive() == shown) return true;
          pressKey(shown ? "super" : "Escape");
          return waitFor([&] { return overviewActive() == shown; }, 1000);
        },
        shown ? "GNOME Shell opening its overview" : "GNOME Shell leaving its overview");
  }

  // The centre of a shell widget, once it stays where it is (the overview slides in).
  Point steadyPoint(const std::string& role, const std::string& name, const std::string& what) {
    std::optional<Point> last, now;
    const bool found = waitFor(
        [&] {
          last = now;
          now = std::nullopt;
          if (const auto reply = session().run({kWidgets, "point", role, name})) {
            int x = 0, y = 0;
            if (std::istringstream(*reply) >> x >> y) now = Point{x, y};
          }
          if (now && now == last) return true;
          waitFor([] { return false; }, 100);
          return false;
        },
        10000);
    // What the shell shows instead tells a missing widget from a misnamed one.
    if (!found)
      throw std::runtime_error(what + " did not show; the shell shows these of its kind:\n" +
                               session().run({kWidgets, "names", role}).value_or("") + "\n" +
                               session().logs());
    return *now;
  }
  Point dashIcon() {
    showOverview(true);
    return steadyPoint("push button", kEntryName, "the program's icon in the dash");
  }
  Point indicatorIcon() {
    return steadyPoint("menu", kIndicatorName, "the program's icon in the top bar");
  }
  void openIconMenu() {
    const auto [x, y] = appIndicator_ ? indicatorIcon() : dashIcon();
    screen().clickAt(x, y, 3);
  }
  // The shell opens a submenu inside its menu, below its item.
  void openSubmenu(const std::string& name) {
    const auto [x, y] = steadyPoint("menu item", name, "the submenu " + name);
    screen().clickAt(x, y);
  }
  bool statusNotifierHostRegistered() {
    const auto reply = session().run(
        {"gdbus", "call", "--session", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
         "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
         "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"});
    return reply && reply->find("true") != std::string::npos;
  }

  std::optional<bool> overviewActive() {
    const auto reply =
        session().run({"gdbus", "call", "--session", "--dest", "org.gnome.Shell", "--object-path",
                       "/org/gnome/Shell", "--method", "org.freedesktop.DBus.Properties.Get",
                       "org.gnome.Shell", "OverviewActive"});
    if (!reply) return std::nullopt;
    return reply->find("true") != std::string::npos;
  }

  const bool appIndicator_;
};

}  // namespace

std::unique_ptr<XDesktop> startGnome() {
  return std::make_unique<Gnome>(false);
}

std::unique_ptr<XDesktop> startGnomeWithAppIndicator() {
  return std::make_unique<Gnome>(true);
}

}  // namespace murivane::qt::testing
