#pragma once

#include <QJsonObject>
#include <QRect>
#include <optional>

#include "platform/qt/tests/real_desktops/real_desktop.h"

namespace murivane::qt::testing {

// sway on its headless output, with swaybar's tray. The output has no pointer device to click
// the bar with, so the tests move sway's own cursor and make the bar's call on the item as
// swaybar does on a click there; a virtual keyboard of the session's (wtype's) is there
// throughout, as a user's keyboard is, and keys come through another one.
class SwayDesktop : public RealDesktop {
 public:
  SwayDesktop();

  std::map<std::string, std::string> programEnvironment() override;
  Rgb screenPixel(int x, int y) override;
  std::string screenshot() override;
  std::vector<std::string> wallpaperSetting() override;
  std::vector<std::string> placementSetting() override;
  void clickTrayIcon() override;
  void chooseFromTrayMenu(const std::vector<std::string>& keys) override;
  bool mainWindowShown() override;
  bool mainWindowActive() override;
  std::string mainWindowAppId() override;

  // Where swaybar draws the program's icon: the right end of the bar.
  static constexpr int kTrayX = kWidth - 10, kTrayY = 10;
  // Puts the pointer at (x, y) and asks the item for its menu there, as a right click does.
  void rightClickTrayIcon(int x = kTrayX, int y = kTrayY);
  // A press and release of the left button at (x, y).
  void clickAt(int x, int y);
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

 private:
  SwaybgRun newestSwaybg();
  bool findSockets();
  bool hasKeyboard();
  void callItem(const std::string& method, int x, int y);
  QJsonObject mainWindow();

  std::string display_, commandSocket_;
};

}  // namespace murivane::qt::testing
