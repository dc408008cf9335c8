#pragma once

#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <optional>

#include "platform/qt/tests/real_desktops/real_desktop.h"

namespace murivane::qt::testing {

// sway on its headless output, with swaybar's tray or a bar without one. The output has no input
// devices: a virtual pointer (the tier's own helper) and a virtual keyboard (wtype's) are there
// throughout, as a user's are; clicks are sway's own cursor moved and its buttons pressed, which
// reach the clients through that pointer, and keys come through another wtype.
class SwayDesktop : public RealDesktop {
 public:
  explicit SwayDesktop(bool tray = true);

  std::map<std::string, std::string> programEnvironment() override;
  Rgb screenPixel(int x, int y) override;
  std::string screenshot() override;
  std::vector<std::string> wallpaperSetting() override;
  std::vector<std::string> placementSetting() override;
  void clickTrayIcon() override;
  void chooseFromTrayMenu(const std::vector<std::string>& keys) override;
  void chooseFromWindowMenu(const std::vector<std::string>& keys) override;
  bool mainWindowShown() override;
  bool mainWindowActive() override;
  std::string mainWindowAppId() override;

  // Where swaybar draws the program's icon: the right end of the bar.
  static constexpr int kTrayX = kWidth - 10, kTrayY = 10;
  // A right click at (x, y), on the tray icon by default.
  void rightClickTrayIcon(int x = kTrayX, int y = kTrayY);
  // The item's ContextMenu called with the pointer at (x, y), as a bar there would call it.
  void askForTheMenuAt(int x, int y);
  // A press and release of a button (1 the left one, 3 the right one) at (x, y).
  void clickAt(int x, int y, int button = 1);
  // The windows sway shows, by their title: floating or tiled, focused or not, where.
  struct Window {
    bool floating = false, focused = false;
    QRect rect;
  };
  std::optional<Window> window(const QString& title);
  // The usable area of the workspace shown: the output less the bar.
  QRect workspaceArea();
  // sway's tree, or an empty object.
  QJsonObject tree();
  // What the screen shows in `area`, or a null image.
  QImage screenArea(const QRect& area);
  // A command socket for the program alone, passing to sway's but for its placing of a
  // window, held back or failed as the file `control` says (sway_ipc_proxy.py); its path.
  std::string commandSocketProxy(const std::string& control);

 private:
  SwaybgRun newestSwaybg();
  bool findSockets();
  bool hasInput(const std::string& type);
  QJsonObject mainWindow();

  std::string display_, commandSocket_;
};

}  // namespace murivane::qt::testing
