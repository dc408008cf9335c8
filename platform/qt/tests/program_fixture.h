#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/tests/desktop_fixture.h"
#include "platform/qt/wallpaper/x_root_setter.h"

namespace murivane::qt::testing {

constexpr Rgb kGrey{128, 128, 128}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255};
constexpr const char* kMainTitle = "Murivane";
constexpr const char* kReportTitle = "Murivane V1";

// The real program in a fresh picture folder of its own on the private X server, or on a
// desktop of the test's own.
class ProgramTest : public DesktopTest {
 protected:
  // A desktop of other parts than the shared one, for this test alone.
  void useOwnDesktop(DesktopParts parts) {
    ownDesktop = std::make_unique<VirtualDesktop>(parts);
    setRoot(kGrey);
  }
  VirtualDesktop& screen() { return ownDesktop ? *ownDesktop : desktop(); }

  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("home/data");
    QDir(folder.path()).mkpath("run");
    chmod(path("run").c_str(), 0700);
    QDir(folder.path()).mkpath("pictures");
    // A known background, so that no earlier test's picture counts.
    setRoot(kGrey);
  }
  void TearDown() override {
    program.reset();
    ownDesktop.reset();
  }

  std::string path(const std::string& name) const {
    return folder.filePath(QString::fromStdString(name)).toStdString();
  }
  std::string picturePath(const std::string& name) const { return path("pictures/" + name); }

  void setRoot(Rgb colour) {
    bmp("../root.bmp", colour);
    // The setter draws on the display the process names.
    const std::string saved = std::getenv("DISPLAY");
    setenv("DISPLAY", screen().display().c_str(), 1);
    XRootSetter().set(path("root.bmp"), WallpaperFit::Fill);
    setenv("DISPLAY", saved.c_str(), 1);
  }

  void save(const std::string& name, const QByteArray& bytes) {
    QFile file(QString::fromStdString(picturePath(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  std::string read(const std::string& name) const {
    QFile file(QString::fromStdString(picturePath(name)));
    if (!file.open(QIODevice::ReadOnly)) return "(missing)";
    return file.readAll().toStdString();
  }
  void picture(const std::string& name, Rgb colour, const char* format) {
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(qRgb(colour.red, colour.green, colour.blue));
    ASSERT_TRUE(image.save(QString::fromStdString(picturePath(name)), format, 95));
  }
  void bmp(const std::string& name, Rgb colour) { picture(name, colour, "BMP"); }
  void jpeg(const std::string& name, Rgb colour) { picture(name, colour, "JPG"); }
  // A 1 x 1 GIF89a of one colour: global table of two colours, one LZW-coded pixel.
  void gif(const std::string& name, Rgb colour) {
    QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    bytes.append(static_cast<char>(colour.red));
    bytes.append(static_cast<char>(colour.green));
    bytes.append(static_cast<char>(colour.blue));
    bytes.append("\x00\x00\x00", 3);
    bytes.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B", 16);
    save(name, bytes);
  }
  // A catalogue of the given names, all enabled, and settings with Auto Start on. The names
  // come in the folder's sorted order, so that the start-up check finds nothing changed.
  void autoStart(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) list += name + "\r\nTrue\r\n";
    save("Murivane.Dat", QByteArray::fromStdString(list));
    save("Murivane.ini", "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=1\r\n");
  }

  // The program started in the picture folder, or where `workingFolder` says, with these
  // arguments.
  void start(std::map<std::string, std::string> overrides = {},
             std::vector<std::string> arguments = {}, std::string workingFolder = {}) {
    overrides.merge(programEnvironment());
    arguments.insert(arguments.begin(), MURIVANE_PROGRAM);
    program = std::make_unique<ChildProcess>(
        arguments,
        ChildOptions{.environment = overrides,
                     .folder = workingFolder.empty() ? path("pictures") : workingFolder});
  }
  std::map<std::string, std::string> programEnvironment() {
    return {{"DISPLAY", screen().display()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/murivane-test-bus"},
            {"HOME", path("home")},
            {"XDG_DATA_HOME", path("home/data")},
            {"XDG_RUNTIME_DIR", path("run")},
            {"XDG_CURRENT_DESKTOP", ""},
            {"DESKTOP_SESSION", ""},
            {"WAYLAND_DISPLAY", ""},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
  }
  XWindowId mainWindow(int ms = 10000) {
    XWindowId window = 0;
    waitFor([&] { return (window = screen().findWindow(kMainTitle)) != 0; }, ms);
    return window;
  }
  XWindowId trayIcon(int ms = 10000) {
    XWindowId icon = 0;
    waitFor([&] { return (icon = screen().trayIcon("murivane")) != 0; }, ms);
    return icon;
  }
  bool rootBecomes(Rgb colour, int ms) {
    return waitFor([&] { return near(screen().background(), colour); }, ms);
  }
  // Keys through xdotool, a tenth of a second apart: to a menu, which holds the keyboard while
  // it is open.
  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"xdotool", "key", "--delay", "100"});
    runToEnd(names, {{"DISPLAY", screen().display()}});
  }
  // The window may exist before it is shown (the start-up goes on after a question): the
  // click waits for it on the screen.
  void clickExit(XWindowId window) {
    EXPECT_TRUE(waitFor([&] { return screen().viewable(window); }, 5000))
        << "the window to click Exit on is not shown";
    screen().click(window, 1, 152 + 26, 32 + 10);
  }

  QTemporaryDir folder;
  std::unique_ptr<VirtualDesktop> ownDesktop;
  std::unique_ptr<ChildProcess> program;
};

}  // namespace murivane::qt::testing
