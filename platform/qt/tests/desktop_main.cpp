#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "platform/qt/tests/desktop_fixture.h"

namespace murivane::qt::testing {
namespace {

std::unique_ptr<VirtualDesktop> sharedDesktop;
std::string startFailure;

// One private X server with a tray host (and a window manager, for the tier that wants one) for
// the whole run; a Qt application on it for the
// tests that use the backend in this process.
class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      sharedDesktop = std::make_unique<VirtualDesktop>(DesktopParts{
          .trayHost = true, .windowManager = WindowManager::MURIVANE_TEST_WINDOW_MANAGER});
    } catch (const std::exception& failure) {
      startFailure = failure.what();
      return;
    }
    setenv("DISPLAY", sharedDesktop->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No session bus: the tray icon is an XEmbed icon in the tray host.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/murivane-test-bus", 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    unsetenv("WAYLAND_DISPLAY");
    static int argc = 1;
    static char name[] = "murivane_desktop_tests";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    application_.reset();
    sharedDesktop.reset();
  }

 private:
  std::unique_ptr<QApplication> application_;
};

}  // namespace

void DesktopTest::SetUp() {
  ASSERT_TRUE(sharedDesktop) << "the desktop tier cannot run: " << startFailure;
}

VirtualDesktop& DesktopTest::desktop() {
  return *sharedDesktop;
}

}  // namespace murivane::qt::testing

int main(int argc, char* argv[]) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new murivane::qt::testing::DesktopEnvironment);
  return RUN_ALL_TESTS();
}
