#include "platform/qt/tests/real_desktops/sway_desktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/qt/menu_window.h"
#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {
namespace {

namespace fs = std::filesystem;

// One headless output of the tests' size, and a bar along the top with the tray or without.
std::string config(bool tray) {
  return std::string("output HEADLESS-1 mode 800x600 position 0 0\nbar {\n  position top\n") +
         "  tray_output " + (tray ? "*" : "none") + "\n}\n";
}

// The nodes of sway's tree, depth first.
void eachNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit) {
  visit(node);
  for (const char* children : {"nodes", "floating_nodes"})
    for (const auto& child : node[children].toArray()) eachNode(child.toObject(), visit);
}

}  // namespace

std::vector<SwaybgRun> swaybgsOf(DesktopSession& session) {
  const std::string marker = "XDG_RUNTIME_DIR=" + session.runtimeFolder();
  std::vector<SwaybgRun> runs;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::vector<std::string> arguments = nulSeparated(fileText(entry.path() / "cmdline"));
    // sway starts it by its name, the program by its path.
    if (arguments.empty() || fs::path(arguments[0]).filename() != "swaybg") continue;
    if (fileText(entry.path() / "environ").find(marker) == std::string::npos) continue;
    // Field 22 of stat, the start time, orders a replaced swaybg before its successor.
    const std::string stat = fileText(entry.path() / "stat");
    std::istringstream fields(stat.substr(stat.rfind(") ") + 2));  // from field 3 on
    std::string field;
    for (int i = 3; i < 22; ++i) fields >> field;
    SwaybgRun run;
    fields >> run.started;
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      if (arguments[i] == "-i" && (run.pictures.empty() || run.pictures.back() != arguments[i + 1]))
        run.pictures.push_back(arguments[i + 1]);
      if (arguments[i] == "-m") run.modes.push_back(arguments[i + 1]);
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

// sway refuses to run as root: its session runs under an unprivileged account then.
SwayDesktop::SwayDesktop(bool tray) : RealDesktop(true) {
  std::ofstream(session().path("config/sway.conf")) << config(tray);
  session().handOver(session().path("config/sway.conf"));
  session().start(
      "sway", {"sway", "-c", session().path("config/sway.conf")},
      {{"WLR_BACKENDS", "headless"}, {"WLR_RENDERER", "pixman"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}});
  waitUntil([&] { return findSockets(); }, "sway's display and its command socket");
  session().setVariable("WAYLAND_DISPLAY", display_);
  session().setVariable("SWAYSOCK", commandSocket_);
  waitUntil(
      [&] {
        return session().run({"swaymsg", "-t", "get_outputs"}).has_value();
      },
      "sway answering commands");
  // swaybar holds the tray's watcher itself when no other program does.
  if (tray)
    waitUntil([&] { return session().busNameOwned("org.kde.StatusNotifierWatcher"); },
              "swaybar's tray");
  // The user's keyboard and pointer: a seat without a keyboard gives no window the keyboard,
  // one without a pointer gives no client the pointer's motion and buttons.
  session().start("keyboard", {"wtype", "-s", "86400000"});
  session().start("pointer", {MURIVANE_VIRTUAL_POINTER});
  waitUntil([&] { return hasInput("keyboard") && hasInput("pointer"); },
            "a keyboard and a pointer");
}

bool SwayDesktop::hasInput(const std::string& type) {
  const auto inputs = session().run({"swaymsg", "-r", "-t", "get_inputs"});
  return inputs && inputs->find("\"" + type + "\"") != std::string::npos;
}

std::map<std::string, std::string> SwayDesktop::programEnvironment() {
  return {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_CURRENT_DESKTOP", "sway"}};
}

Rgb SwayDesktop::screenPixel(int x, int y) {
  const auto ppm = session().run(
      {"grim", "-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", "-t", "ppm", "-"});
  // "P6\n1 1\n255\n" and then the one pixel's three bytes.
  if (!ppm || ppm->size() < 3 || ppm->rfind("P6", 0) != 0) return {};
  const std::string& bytes = *ppm;
  const std::size_t at = bytes.size() - 3;
  return {static_cast<std::uint8_t>(bytes[at]), static_cast<std::uint8_t>(bytes[at + 1]),
          static_cast<std::uint8_t>(bytes[at + 2])};
}

std::string SwayDesktop::screenshot() {
  return session().run({"grim", "-"}).value_or("");
}

// sway keeps the background at run time only: what its newest swaybg shows.
SwaybgRun SwayDesktop::newestSwaybg() {
  SwaybgRun newest;
  for (SwaybgRun& run : swaybgsOf(session()))
    if (run.started >= newest.started) newest = std::move(run);
  return newest;
}

std::vector<std::string> SwayDesktop::wallpaperSetting() {
  return newestSwaybg().pictures;
}

std::vector<std::string> SwayDesktop::placementSetting() {
  return newestSwaybg().modes;
}

// The call swaybar makes on the item for a right click, made as a bar elsewhere would: the
// pointer at (x, y), the bar's guess of it in the call.
void SwayDesktop::askForTheMenuAt(int x, int y) {
  if (!session().run(
          {"swaymsg", "seat seat0 cursor set " + std::to_string(x) + " " + std::to_string(y)}))
    throw std::runtime_error("sway did not move its pointer");
  const auto items = session().run(
      {"gdbus", "call", "--session", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
       "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
       "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"});
  // The reply lists 'service' or 'service/path' texts; the program's is the only one.
  const std::size_t open = items ? items->find('\'') : std::string::npos;
  const std::size_t close = open == std::string::npos ? open : items->find('\'', open + 1);
  if (close == std::string::npos) throw std::runtime_error("swaybar shows no item");
  const std::string entry = items->substr(open + 1, close - open - 1);
  const std::size_t slash = entry.find('/');
  const std::string service = entry.substr(0, slash);
  const std::string path = slash == std::string::npos ? "/StatusNotifierItem" : entry.substr(slash);
  std::string failure;
  if (!session().run(
          {"gdbus", "call", "--session", "--dest", service, "--object-path", path, "--method",
           "org.kde.StatusNotifierItem.ContextMenu", std::to_string(x), std::to_string(y)},
          &failure))
    throw std::runtime_error("the item did not take the call: " + failure);
}

void SwayDesktop::clickTrayIcon() {
  clickAt(kTrayX, kTrayY);
}

// swaybar asks the item for its menu (ContextMenu) on a right click.
void SwayDesktop::rightClickTrayIcon(int x, int y) {
  clickAt(x, y, 3);
}

void SwayDesktop::chooseFromTrayMenu(const std::vector<std::string>& keys) {
  rightClickTrayIcon();
  // The menu's window is first where sway puts a new window (drawn only once it has moved to
  // the pointer): keys go to it once it is placed and focused.
  std::optional<QRect> last;
  waitUntil(
      [&] {
        const auto menu = window(kMenuWindowTitle);
        const bool placed = menu && menu->focused && last == menu->rect;
        last = menu ? std::optional(menu->rect) : std::nullopt;
        if (!placed) waitFor([] { return false; }, 200);
        return placed;
      },
      "the menu placed, with the keyboard", 5000);
  std::vector<std::string> argv{"wtype", "-d", "100"};
  for (const std::string& key : keys) argv.insert(argv.end(), {"-k", key});
  if (!session().run(argv)) throw std::runtime_error("wtype pressed no keys");
}

void SwayDesktop::clickAt(int x, int y, int button) {
  const std::string seat = "seat seat0 cursor ", name = "button" + std::to_string(button);
  for (const std::string& command : {seat + "set " + std::to_string(x) + " " + std::to_string(y),
                                     seat + "press " + name, seat + "release " + name})
    if (!session().run({"swaymsg", command}))
      throw std::runtime_error("sway did not take the pointer's " + command);
}

// The menu is a popup of the window: sway's tree does not show it, so it is given a moment.
void SwayDesktop::chooseFromWindowMenu(const std::vector<std::string>& keys) {
  // Standing in, the window is titled with the picture: it is found by the program's app id.
  QJsonObject rect;
  eachNode(tree(), [&](const QJsonObject& node) {
    if (node["app_id"].toString() == "org.murivane.Murivane" &&
        node["name"].toString() != kMenuWindowTitle)
      rect = node["rect"].toObject();
  });
  if (rect.isEmpty()) throw std::runtime_error("the program's main window is not shown");
  clickAt(rect["x"].toInt() + rect["width"].toInt() / 2,
          rect["y"].toInt() + rect["height"].toInt() / 2, 3);
  waitFor([] { return false; }, 700);
  std::vector<std::string> argv{"wtype", "-d", "100"};
  for (const std::string& key : keys) argv.insert(argv.end(), {"-k", key});
  if (!session().run(argv)) throw std::runtime_error("wtype pressed no keys");
}

QJsonObject SwayDesktop::tree() {
  const auto text = session().run({"swaymsg", "-r", "-t", "get_tree"});
  return text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object() : QJsonObject{};
}

std::optional<SwayDesktop::Window> SwayDesktop::window(const QString& title) {
  std::optional<Window> found;
  eachNode(tree(), [&](const QJsonObject& node) {
    if (found || node["name"].toString() != title || !node["pid"].isDouble()) return;
    const QJsonObject rect = node["rect"].toObject();
    found = Window{
        node["type"].toString() == "floating_con", node["focused"].toBool(),
        QRect(rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(), rect["height"].toInt())};
  });
  return found;
}

QImage SwayDesktop::screenArea(const QRect& area) {
  const auto png =
      session().run({"grim", "-g",
                     std::to_string(area.x()) + "," + std::to_string(area.y()) + " " +
                         std::to_string(area.width()) + "x" + std::to_string(area.height()),
                     "-"});
  return png ? QImage::fromData(QByteArray::fromStdString(*png), "PNG") : QImage();
}

std::string SwayDesktop::commandSocketProxy(const std::string& control) {
  const std::string socket = session().runtimeFolder() + "/sway-ipc-proxy.sock";
  session().start("sway-ipc-proxy", {MURIVANE_SWAY_IPC_PROXY, socket, commandSocket_, control});
  waitUntil([&] { return fs::exists(socket); }, "the command socket's proxy");
  return socket;
}

QRect SwayDesktop::workspaceArea() {
  QRect area;
  eachNode(tree(), [&](const QJsonObject& node) {
    // sway keeps a workspace of its own for the scratchpad.
    if (area.isNull() && node["type"].toString() == "workspace" &&
        node["name"].toString() != "__i3_scratch") {
      const QJsonObject rect = node["rect"].toObject();
      area = QRect(rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(),
                   rect["height"].toInt());
    }
  });
  return area;
}

bool SwayDesktop::mainWindowShown() {
  return mainWindow()["visible"].toBool();
}

bool SwayDesktop::mainWindowActive() {
  return mainWindow()["focused"].toBool();
}

std::string SwayDesktop::mainWindowAppId() {
  return mainWindow()["app_id"].toString().toStdString();
}

bool SwayDesktop::findSockets() {
  for (const auto& entry : fs::directory_iterator(session().runtimeFolder())) {
    const std::string name = entry.path().filename();
    if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) display_ = name;
    if (name.rfind("sway-ipc.", 0) == 0) commandSocket_ = entry.path();
  }
  return !display_.empty() && !commandSocket_.empty();
}

// The node of the window titled as the main window in sway's tree, or an empty one.
QJsonObject SwayDesktop::mainWindow() {
  QJsonObject found;
  eachNode(tree(), [&](const QJsonObject& node) {
    if (node["name"].toString() == "Murivane") found = node;
  });
  return found;
}

namespace {

// A wlroots compositor without a wallpaper command of the program's knowing: sway stands in,
// its command socket kept from the program, which then starts swaybg itself.
class WlrootsStandIn : public SwayDesktop {
 public:
  std::map<std::string, std::string> programEnvironment() override {
    return {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_CURRENT_DESKTOP", "wlroots"}, {"SWAYSOCK", ""}};
  }
};

}  // namespace

std::unique_ptr<RealDesktop> startSway() {
  return std::make_unique<SwayDesktop>();
}

std::unique_ptr<RealDesktop> startWlrootsStandIn() {
  return std::make_unique<WlrootsStandIn>();
}

}  // namespace murivane::qt::testing
