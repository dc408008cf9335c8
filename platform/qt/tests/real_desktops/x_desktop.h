#pragma once

#include "platform/qt/tests/real_desktops/real_desktop.h"
#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {

// A desktop of X components on a private Xvfb: the screen is read and clicked through X.
class XDesktop : public RealDesktop {
 public:
  ~XDesktop() override;

  VirtualDesktop& screen() { return screen_; }
  ChildProcess& windowManager() { return *windowManager_; }

  std::map<std::string, std::string> programEnvironment() override;
  Rgb screenPixel(int x, int y) override;
  std::string screenshot() override;
  void rememberTray() override;
  void clickTrayIcon() override;
  void chooseFromTrayMenu(const std::vector<std::string>& keys) override;
  void chooseFromWindowMenu(const std::vector<std::string>& keys) override;
  bool mainWindowShown() override;
  bool mainWindowActive() override;

 protected:
  // `currentDesktop` is what the session announces in XDG_CURRENT_DESKTOP.
  explicit XDesktop(const std::string& currentDesktop, bool unprivileged = false);
  void startWindowManager(const std::string& name, const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& extra = {});
  // Where the program's icon is in the panel: where the panel changed since it started.
  std::pair<int, int> trayIconPoint();
  // Waits until the panel has drawn itself and stays as it is.
  void waitForSteadyPanel();
  // Right-clicks at a point and presses the keys in the menu that opens there.
  void chooseFromMenuAt(int x, int y, const std::vector<std::string>& keys);

 private:
  VirtualDesktop screen_{DesktopParts{.trayHost = false}};
  ChildProcess* windowManager_ = nullptr;
  std::vector<Rgb> trayBefore_;
};

std::unique_ptr<XDesktop> startXfce();
std::unique_ptr<XDesktop> startMate();
std::unique_ptr<XDesktop> startGnome();
std::unique_ptr<XDesktop> startGnomeWithAppIndicator();
std::unique_ptr<XDesktop> startLxde();

}  // namespace murivane::qt::testing
