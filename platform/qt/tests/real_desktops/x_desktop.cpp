#include "platform/qt/tests/real_desktops/x_desktop.h"

#include <algorithm>
#include <stdexcept>

namespace murivane::qt::testing {
namespace {

constexpr const char* kProgramClass = "murivane";
// The panels of the tests sit at the top of the screen, this high.
constexpr int kPanelHeight = 24;

}  // namespace

void RealDesktop::waitUntil(const std::function<bool()>& ready, const std::string& what, int ms) {
  if (!waitFor(ready, ms))
    throw std::runtime_error(what + " did not happen in time\n" + session().logs());
}

XDesktop::XDesktop(const std::string& currentDesktop, bool unprivileged)
    : RealDesktop(unprivileged) {
  session().setVariable("DISPLAY", screen_.display());
  session().setVariable("XDG_CURRENT_DESKTOP", currentDesktop);
}

XDesktop::~XDesktop() {
  endSession();
}

void XDesktop::startWindowManager(const std::string& name, const std::vector<std::string>& argv,
                                  const std::map<std::string, std::string>& extra) {
  windowManager_ = &session().start(name, argv, extra);
  waitUntil([&] { return screen_.windowManagerRunning(); }, name + " managing the screen");
}

void XDesktop::waitForSteadyPanel() {
  std::vector<Rgb> last;
  int steadyPolls = 0;
  waitUntil(
      [&] {
        const std::vector<Rgb> now = screen_.screenPixels(0, 0, kWidth, kPanelHeight);
        steadyPolls = now == last ? steadyPolls + 1 : 0;
        last = now;
        return steadyPolls >= 50;  // a second without change
      },
      "the panel drawing itself");
}

std::map<std::string, std::string> XDesktop::programEnvironment() {
  return {{"QT_QPA_PLATFORM", "xcb"}};
}

Rgb XDesktop::screenPixel(int x, int y) {
  return screen_.rootPixel(x, y);
}

std::string XDesktop::screenshot() {
  return outputOf({"import", "-window", "root", "png:-"}, {{"DISPLAY", screen_.display()}})
      .value_or("");
}

void XDesktop::rememberTray() {
  trayBefore_ = screen_.screenPixels(0, 0, kWidth, kPanelHeight);
}

void XDesktop::clickTrayIcon() {
  const auto [x, y] = trayIconPoint();
  screen_.clickAt(x, y);
}

void XDesktop::chooseFromTrayMenu(const std::vector<std::string>& keys) {
  const auto [x, y] = trayIconPoint();
  chooseFromMenuAt(x, y, keys);
}

void XDesktop::chooseFromWindowMenu(const std::vector<std::string>& keys) {
  const XWindowId window = screen_.findClientWindow(kProgramClass);
  if (!window) throw std::runtime_error("the program's main window is not shown");
  const ScreenRect frame = screen_.frame(window);
  chooseFromMenuAt(frame.x + frame.width / 2, frame.y + frame.height / 2, keys);
}

void XDesktop::chooseFromMenuAt(int x, int y, const std::vector<std::string>& keys) {
  screen_.clickAt(x, y, 3);
  waitFor([] { return false; }, 700);  // the menu maps and takes the keyboard
  std::vector<std::string> argv{"xdotool", "key", "--delay", "100"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  runToEnd(argv, {{"DISPLAY", screen_.display()}});
}

std::pair<int, int> XDesktop::trayIconPoint() {
  // The icon is where the panel changed since the program started; it is drawn by the panel,
  // in a window of its own (XEmbed) or not (status notifier item).
  int left = kWidth, right = -1, top = kPanelHeight, bottom = -1;
  auto findIcon = [&] {
    left = kWidth, right = -1, top = kPanelHeight, bottom = -1;
    const std::vector<Rgb> now = screen_.screenPixels(0, 0, kWidth, kPanelHeight);
    if (now.size() != trayBefore_.size()) return false;
    for (int i = 0; i < static_cast<int>(now.size()); ++i) {
      if (now[i] == trayBefore_[i]) continue;
      left = std::min(left, i % kWidth), right = std::max(right, i % kWidth);
      top = std::min(top, i / kWidth), bottom = std::max(bottom, i / kWidth);
    }
    return right >= 0;
  };
  waitUntil(findIcon, "the program's icon appearing in the panel", 10000);
  waitFor([] { return false; }, 300);  // let the panel finish drawing it
  findIcon();
  if (right - left > 3 * kPanelHeight)
    throw std::runtime_error("more than an icon changed in the panel: columns " +
                             std::to_string(left) + " to " + std::to_string(right));
  return {(left + right) / 2, (top + bottom) / 2};
}

// The program's top-level windows, whatever their title (the picture's name in a minimised
// fallback), not its tray icon.
bool XDesktop::mainWindowShown() {
  return screen_.findClientWindow(kProgramClass) != 0;
}

bool XDesktop::mainWindowActive() {
  const XWindowId window = screen_.findClientWindow(kProgramClass);
  return window && screen_.activeWindow() == window && screen_.hasFocus(window);
}

}  // namespace murivane::qt::testing
