#include <csignal>

#include <QDir>
#include <QFile>

#include "platform/qt/tests/program_fixture.h"

#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/webp_bytes.h"

namespace murivane::qt::testing {
namespace {

const std::string kFirstRunList = "apple.JPG\r\nTrue\r\nMango.gif\r\nTrue\r\nZebra.bmp\r\nTrue\r\n";
const std::string kFirstRunSettings = "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=0\r\n";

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

// A WebP, a PNG whose right quarter is transparent (black on the screen), a JPEG whose Exif
// says to turn it a quarter clockwise and an animated WebP whose EXIF chunk says the same fill
// the root background in turn, the turned ones the right way up: red top left, lime top right,
// blue bottom left, white (the animation's first frame: yellow) bottom right
// (tests/fixtures/orientation, tests/fixtures/webp).
TEST_F(ProgramTest, WebPPngAndTurnedJpegBecomeTheRootBackground) {
  auto bytes = [](const std::vector<std::uint8_t>& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  };
  auto fixture = [&](const char* folder, const char* file) {
    return bytes(murivane::testing::readFileBytes(murivane::testing::fixture(folder, file)));
  };
  bmp("a-first.bmp", kWhite);
  save("b-green.webp", bytes(murivane::testing::flatWebP(64, 48, 0, 255, 0)));
  save("c-red.png", fixture("png", "red_clear_quarter.png"));
  save("d-turned.jpg", fixture("orientation", "orientation6.jpg"));
  save("e-turned.webp", fixture("webp", "animated_orientation6.webp"));
  autoStart({"a-first.bmp", "b-green.webp", "c-red.png", "d-turned.jpg", "e-turned.webp"});
  start();
  EXPECT_TRUE(rootBecomes(kGreen, 1500)) << "the WebP entry did not become the background";
  EXPECT_TRUE(rootBecomes(kRed, 7000)) << "the PNG entry did not become the background";
  // (The tray host sits along the top.)
  EXPECT_TRUE(near(screen().rootPixel(VirtualDesktop::kWidth - 20, 400), Rgb{0, 0, 0}));
  EXPECT_TRUE(rootBecomes(kBlue, 7000)) << "the JPEG entry did not become the background";
  EXPECT_TRUE(near(screen().rootPixel(20, 200), kRed));
  EXPECT_TRUE(near(screen().rootPixel(VirtualDesktop::kWidth - 20, 200), kGreen));
  EXPECT_TRUE(
      near(screen().rootPixel(VirtualDesktop::kWidth - 20, VirtualDesktop::kHeight - 20), kWhite));
  constexpr Rgb kYellow{255, 255, 0};
  EXPECT_TRUE(waitFor(
      [&] {
        return near(screen().rootPixel(VirtualDesktop::kWidth - 20, VirtualDesktop::kHeight - 20),
                    kYellow);
      },
      7000))
      << "the animated WebP did not become the background";
  EXPECT_TRUE(near(screen().rootPixel(20, 200), kRed));
  EXPECT_TRUE(near(screen().rootPixel(VirtualDesktop::kWidth - 20, 200), kGreen));
  EXPECT_TRUE(near(screen().rootPixel(20, VirtualDesktop::kHeight - 20), kBlue));
  EXPECT_EQ(screen().findWindow(kReportTitle), 0u);
}

// A desktop tool that hangs (gsettings on a stuck session) leaves the program answering: the
// tray icon's click brings the window back at once, and the tool, ended at its bound, is
// reported and gone.
TEST_F(ProgramTest, AHangingDesktopToolLeavesTheTrayAndTheWindowAnswering) {
  QDir().mkpath(QString::fromStdString(path("tools")));
  QFile tool(QString::fromStdString(path("tools/gsettings")));
  ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
  tool.write(("#!/bin/sh\necho $$ >>'" + path("tools/pids") + "'\nexec sleep 40\n").c_str());
  tool.close();
  tool.setPermissions(tool.permissions() | QFileDevice::ExeUser);
  bmp("a-red.bmp", kRed);
  bmp("b-green.bmp", kGreen);
  autoStart({"a-red.bmp", "b-green.bmp"});
  start({{"XDG_CURRENT_DESKTOP", "GNOME"}, {"PATH", path("tools") + ":" + std::getenv("PATH")}});
  const XWindowId icon = trayIcon();
  ASSERT_NE(icon, 0u);
  ASSERT_TRUE(waitFor([&] { return desktop().findWindow(kMainTitle) == 0; }, 3000))
      << "the first tick did not return while the tool ran";
  desktop().click(icon, 1);
  const XWindowId window = mainWindow(3000);
  EXPECT_NE(window, 0u) << "the window did not answer while the tool ran";
  EXPECT_NE(waitFor([&] { return desktop().findWindow(kReportTitle) != 0; }, 25000), false)
      << "the hanging tool was not reported";
  EXPECT_TRUE(program->running());
  QFile pids(QString::fromStdString(path("tools/pids")));
  ASSERT_TRUE(pids.open(QIODevice::ReadOnly)) << "the tool never ran";
  // The first run of the tool is the one reported; later changes may run it again.
  const int first = pids.readLine().trimmed().toInt();
  ASSERT_GT(first, 0);
  EXPECT_NE(::kill(first, 0), 0) << "the tool that hung still runs";
}

}  // namespace
}  // namespace murivane::qt::testing
