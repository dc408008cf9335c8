#include <sys/stat.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/qt/tests/desktop_fixture.h"
#include "platform/qt/wallpaper/x_root_setter.h"

namespace murivane::qt::testing {
namespace {

constexpr Rgb kGrey{128, 128, 128}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
    kWhite{255, 255, 255};
constexpr const char* kMainTitle = "Murivane";
constexpr const char* kReportTitle = "Murivane V1";
constexpr const char* kProgram = MURIVANE_PROGRAM;

// The real program in a fresh picture folder of its own on the private X server.
class ProgramTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath("home/cache");
    QDir(folder.path()).mkpath("run");
    chmod(path("run").c_str(), 0700);
    QDir(folder.path()).mkpath("pictures");
    // A known background, so that no earlier test's picture counts.
    setRoot(kGrey);
  }
  void TearDown() override { program.reset(); }

  std::string path(const std::string& name) const {
    return folder.filePath(QString::fromStdString(name)).toStdString();
  }
  std::string picturePath(const std::string& name) const { return path("pictures/" + name); }

  void setRoot(Rgb colour) {
    bmp("../root.bmp", colour);
    XRootSetter().set(path("root.bmp"));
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

  void start() {
    program = std::make_unique<ChildProcess>(
        std::vector<std::string>{kProgram},
        std::map<std::string, std::string>{
            {"DISPLAY", desktop().display()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/murivane-test-bus"},
            {"HOME", path("home")},
            {"XDG_CACHE_HOME", path("home/cache")},
            {"XDG_RUNTIME_DIR", path("run")},
            {"XDG_CURRENT_DESKTOP", ""},
            {"DESKTOP_SESSION", ""},
            {"WAYLAND_DISPLAY", ""},
            {"ASAN_OPTIONS", "detect_leaks=0"}},
        path("pictures"));
  }
  XWindowId mainWindow(int ms = 10000) {
    XWindowId window = 0;
    waitFor([&] { return (window = desktop().findWindow(kMainTitle)) != 0; }, ms);
    return window;
  }
  XWindowId trayIcon(int ms = 10000) {
    XWindowId icon = 0;
    waitFor([&] { return (icon = desktop().trayIcon("murivane")) != 0; }, ms);
    return icon;
  }
  bool rootBecomes(Rgb colour, int ms) {
    return waitFor([&] { return near(desktop().background(), colour); }, ms);
  }
  void clickExit(XWindowId window) { desktop().click(window, 1, 152 + 26, 32 + 10); }

  QTemporaryDir folder;
  std::unique_ptr<ChildProcess> program;
};

const std::string kFirstRunList = "apple.JPG\r\nTrue\r\nMango.gif\r\nTrue\r\nZebra.bmp\r\nTrue\r\n";
const std::string kFirstRunSettings = "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=0\r\n";

class FirstRunTest : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstRunTest, BuildsTheCatalogueAndWritesBothFilesOnClose) {
  bmp("Zebra.bmp", kWhite);
  jpeg("apple.JPG", kRed);
  gif("Mango.gif", kBlue);
  start();
  const XWindowId window = mainWindow();
  ASSERT_NE(window, 0u) << "the main window did not appear";
  EXPECT_EQ(read("Murivane.Dat"), "(missing)");  // written only at close
  if (GetParam())
    clickExit(window);
  else
    desktop().closeBox(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"), kFirstRunList);
  EXPECT_EQ(read("Murivane.ini"), kFirstRunSettings);
}

INSTANTIATE_TEST_SUITE_P(ExitAndCloseBox, FirstRunTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Exit" : "CloseBox"; });

// The end of the session (log-off, shutdown, a service manager's SIGTERM) runs the close.
class ProgramSessionEndTest : public ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProgramSessionEndTest, SignalWritesBothFilesAndEndsTheProgram) {
  bmp("Zebra.bmp", kWhite);
  jpeg("apple.JPG", kRed);
  gif("Mango.gif", kBlue);
  start();
  ASSERT_NE(mainWindow(), 0u);
  kill(program->pid(), GetParam());
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"), kFirstRunList);
  EXPECT_EQ(read("Murivane.ini"), kFirstRunSettings);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSessionEndTest, ::testing::Values(SIGTERM, SIGHUP));

TEST_F(ProgramTest, AutoStartSetsTheSecondPictureAtOnceAndHidesTheWindow) {
  bmp("a-red.bmp", kRed);
  bmp("b-green.bmp", kGreen);
  bmp("c-blue.bmp", kBlue);
  autoStart({"a-red.bmp", "b-green.bmp", "c-blue.bmp"});
  start();
  ASSERT_NE(trayIcon(), 0u) << "no tray icon after Auto Start";
  EXPECT_TRUE(rootBecomes(kGreen, 1000));
  EXPECT_TRUE(waitFor([&] { return desktop().findWindow(kMainTitle) == 0; }, 1000));
}

TEST_F(ProgramTest, TrayIconClickShowsTheWindowAndStopsTheRotation) {
  bmp("a-red.bmp", kRed);
  bmp("b-green.bmp", kGreen);
  bmp("c-blue.bmp", kBlue);
  autoStart({"a-red.bmp", "b-green.bmp", "c-blue.bmp"});
  start();
  const XWindowId icon = trayIcon();
  ASSERT_NE(icon, 0u);
  ASSERT_TRUE(rootBecomes(kGreen, 2000));
  ASSERT_TRUE(waitFor([&] { return desktop().findWindow(kMainTitle) == 0; }, 2000));
  desktop().click(icon, 1);
  const XWindowId window = mainWindow(3000);
  ASSERT_NE(window, 0u) << "the main window did not come back";
  EXPECT_TRUE(waitFor([&] { return desktop().trayIcon("murivane") == 0; }, 3000));
  // The interval is 5 s: stopped, the background stays as it is past it.
  waitFor([] { return false; }, 6000);
  EXPECT_TRUE(near(desktop().background(), kGreen));
  EXPECT_NE(desktop().findWindow(kMainTitle), 0u);
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=1\r\n");
}

TEST_F(ProgramTest, JpegAndGifEntriesBecomeTheRootBackgroundInTheirColours) {
  bmp("a-first.bmp", kWhite);
  jpeg("b-red.jpg", kRed);
  gif("c-blue.gif", kBlue);
  autoStart({"a-first.bmp", "b-red.jpg", "c-blue.gif"});
  start();
  ASSERT_NE(trayIcon(), 0u);
  EXPECT_TRUE(rootBecomes(kRed, 1500)) << "the JPEG entry did not become the background";
  EXPECT_TRUE(rootBecomes(kBlue, 7000)) << "the GIF entry did not become the background";
  // The rotation's temporary bitmap is gone again.
  EXPECT_EQ(read("temp.bmp"), "(missing)");
}

TEST_F(ProgramTest, BrokenJpegIsReportedOnceAndTheRotationGoesOn) {
  bmp("a-first.bmp", kWhite);
  save("b-broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 this is no JPEG", 21));
  bmp("c-green.bmp", kGreen);
  autoStart({"a-first.bmp", "b-broken.jpg", "c-green.bmp"});
  start();
  XWindowId report = 0;
  ASSERT_TRUE(waitFor([&] { return (report = desktop().findWindow(kReportTitle)) != 0; }, 10000))
      << "no error report for the broken JPEG";
  EXPECT_TRUE(near(desktop().background(), kGrey));  // the background did not change
  desktop().key(report, "Return");
  ASSERT_TRUE(waitFor([&] { return desktop().findWindow(kReportTitle) == 0; }, 3000));
  // The next tick, one interval later, takes the next entry; no second report meanwhile.
  bool reportedAgain = false;
  EXPECT_TRUE(waitFor(
      [&] {
        reportedAgain = reportedAgain || desktop().findWindow(kReportTitle) != 0;
        return near(desktop().background(), kGreen);
      },
      7000));
  EXPECT_FALSE(reportedAgain);
  EXPECT_TRUE(program->running());
}

}  // namespace
}  // namespace murivane::qt::testing
