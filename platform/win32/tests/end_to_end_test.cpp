// Murivane.exe as a user meets it: started in fresh picture folders, its files, its wallpaper
// on the virtual desktop's screen, its error reports and its tray icon.
#include "platform/win32/tests/wine_fixture.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/png_bytes.h"
#include "support/small_gif.h"
#include "support/webp_bytes.h"
#include "tests/host/program_scenarios.h"

namespace murivane::win32::testing {
namespace {

using murivane::testing::ProgramDriver;
using murivane::testing::ProgramScenario;

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kYellow{255, 255, 0};
// The virtual desktop paints the wallpaper centred on its 1024 x 768 screen.
constexpr int kCentreX = 512, kCentreY = 384;
constexpr int kIntervalMs = 5000;

bool near(Rgb a, Rgb b) {
  auto close = [](int x, int y) { return x - y <= 24 && y - x <= 24; };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

const std::string kFirstRunList = "apple.JPG\r\nTrue\r\nMango.gif\r\nTrue\r\nZebra.bmp\r\nTrue\r\n";
const std::string kFirstRunSettings = "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=0\r\n";

class EndToEndTest : public WineTest {
 protected:
  // A catalogue of the names, all enabled, in the folder's sorted order so that the start-up
  // check finds nothing changed, and settings with Auto Start on at the shortest interval.
  void autoStart(const std::vector<std::string>& names) {
    std::string list;
    for (const auto& name : names) list += name + "\r\nTrue\r\n";
    save("Murivane.Dat", list);
    save("Murivane.ini", "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=1\r\n");
  }
  // Auto Start over a-red.bmp, b-green.bmp and c-blue.bmp: the first tick sets the green one.
  void startRedGreenBlue() {
    bmp("a-red.bmp", kRed);
    bmp("b-green.bmp", kGreen);
    bmp("c-blue.bmp", kBlue);
    autoStart({"a-red.bmp", "b-green.bmp", "c-blue.bmp"});
    startProgram();
  }
  void threePictures() {
    bmp("Zebra.bmp", kWhite);
    jpeg("apple.JPG", kRed);
    gif("Mango.gif", kBlue);
  }
  bool mainWindowIs(const char* wanted, int ms = 10000) {
    return waitFor([&] { return state(kMain) == wanted; }, ms);
  }
  bool screenShows(Rgb colour, int ms) {
    return waitFor([&] { return near(pixel(kCentreX, kCentreY), colour); }, ms);
  }
  // The wallpaper the program last set: the full path of the picture or of its bitmap.
  bool wallpaperIs(const std::string& name, int ms) {
    return waitFor([&] { return ask({"wallpaper"}) == windowsPath(picture(name)); }, ms);
  }
  void exitProgram() {
    click(kMain, mainControl(kExitButton));
    EXPECT_EQ(waitForExit(10000), 0);
  }
};

TEST_F(EndToEndTest, SessionEndWritesBothFilesOnceAndEndsTheProgram) {
  threePictures();
  startProgram();
  ASSERT_TRUE(mainWindowIs("shown"));
  ask({"end-session"});
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"), kFirstRunList);
  EXPECT_EQ(read("Murivane.ini"), kFirstRunSettings);
  EXPECT_TRUE(reports().empty());
}

// The first run lists the new kinds with the old, sorted by name; other files stay out.
TEST_F(EndToEndTest, FirstRunListsPngWebPAndEveryJpegName) {
  for (const char* name : {"photo.jpeg", "Shot.PNG", "anim.webp", "x.jfif", "y.JPE", "notes.txt",
                           "z.jpeg.txt", "Zebra.bmp"})
    save(name, std::string("x"));
  startProgram();
  ASSERT_TRUE(mainWindowIs("shown"));
  exitProgram();
  EXPECT_EQ(read("Murivane.Dat"),
            "anim.webp\r\nTrue\r\nphoto.jpeg\r\nTrue\r\nShot.PNG\r\nTrue\r\nx.jfif\r\nTrue\r\n"
            "y.JPE\r\nTrue\r\nZebra.bmp\r\nTrue\r\n");
}

// A WebP, a PNG (its transparent quarter black), a JPEG whose Exif says to turn it a quarter
// clockwise and an animated WebP whose EXIF chunk says the same become the wallpaper in turn,
// the turned ones the right way up (tests/fixtures/orientation, tests/fixtures/webp).
TEST_F(EndToEndTest, WebPPngAndTurnedJpegBecomeTheWallpaper) {
  auto fixture = [&](const std::string& name, const char* folder, const char* file) {
    save(name, murivane::testing::readFileBytes(murivane::testing::fixture(folder, file)));
  };
  bmp("a-first.bmp", kWhite);
  save("b-green.webp", murivane::testing::flatWebP(64, 48, 0, 255, 0));
  fixture("c-red.png", "png", "red_clear_quarter.png");
  fixture("d-turned.jpg", "orientation", "orientation6.jpg");
  fixture("e-turned.webp", "webp", "animated_orientation6.webp");
  autoStart({"a-first.bmp", "b-green.webp", "c-red.png", "d-turned.jpg", "e-turned.webp"});
  startProgram();
  EXPECT_TRUE(screenShows(kGreen, 10000)) << "the WebP did not become the wallpaper";
  EXPECT_TRUE(screenShows(kRed, kIntervalMs + 5000)) << "the PNG did not become the wallpaper";
  // Its right quarter is transparent: black over the desktop.
  EXPECT_TRUE(near(pixel(kCentreX + 24, kCentreY), Rgb{0, 0, 0})) << "the PNG's alpha";
  // 32 x 16 centred: red top left, lime top right, blue bottom left, white bottom right.
  EXPECT_TRUE(
      waitFor([&] { return near(pixel(kCentreX + 8, kCentreY - 4), kGreen); }, kIntervalMs + 5000))
      << "the JPEG did not become the wallpaper the right way up";
  EXPECT_TRUE(near(pixel(kCentreX - 8, kCentreY - 4), kRed));
  EXPECT_TRUE(near(pixel(kCentreX - 8, kCentreY + 4), kBlue));
  EXPECT_TRUE(near(pixel(kCentreX + 8, kCentreY + 4), kWhite));
  // The animation's first frame: the same, but yellow bottom right.
  EXPECT_TRUE(
      waitFor([&] { return near(pixel(kCentreX + 8, kCentreY + 4), kYellow); }, kIntervalMs + 5000))
      << "the animated WebP did not become the wallpaper the right way up";
  EXPECT_TRUE(near(pixel(kCentreX - 8, kCentreY - 4), kRed));
  EXPECT_TRUE(near(pixel(kCentreX + 8, kCentreY - 4), kGreen));
  EXPECT_TRUE(near(pixel(kCentreX - 8, kCentreY + 4), kBlue));
  EXPECT_TRUE(temporaryBitmaps().empty());
  EXPECT_TRUE(reports().empty());
}

// The program's working set and its peak so far, in bytes.
struct Memory {
  std::int64_t current = 0, peak = 0;
};

// A large picture is held once, from decoding to the screen, and painted straight from that
// one bitmap; closed, the viewer lets go of it. Without a compositor the parts painted are the
// screen's, so each repaint here asks for the whole window, as a compositor does.
TEST_F(EndToEndTest, TheViewerHoldsALargePictureOnceAndLetsGoOfItWhenClosed) {
  constexpr int kWidth = 8192, kHeight = 4096;
  constexpr std::int64_t kPictureBytes = std::int64_t{kWidth} * kHeight * 3;
  save("large.jpg", murivane::testing::encodeJpeg(
                        {kWidth, kHeight, 3, std::vector<std::uint8_t>(kPictureBytes, 128)}));
  auto memory = [&] {
    std::istringstream in(ask({"memory"}));
    Memory counted;
    in >> counted.current >> counted.peak;
    return counted;
  };
  startProgram();
  ASSERT_TRUE(mainWindowIs("shown"));
  const Memory before = memory();
  ask({"double-click", kMain, std::to_string(mainControl("listbox1")), "0"});
  ASSERT_TRUE(waitFor([&] { return state(kViewer) == "shown"; }, 20000)) << "no viewer";
  ASSERT_TRUE(screenShows({128, 128, 128}, 5000));
  const Memory shown = memory();
  for (int i = 0; i < 3; ++i) {
    ask({"redraw", kViewer, "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  const Memory repainted = memory();
  EXPECT_LT(shown.peak - before.peak, kPictureBytes * 3 / 2) << "the picture was held twice";
  EXPECT_LT(repainted.peak - shown.peak, kPictureBytes / 4) << "a repaint took the picture's size";
  ask({"close-box", kViewer, "0"});
  ASSERT_TRUE(mainWindowIs("shown"));
  EXPECT_LT(memory().current - before.current, kPictureBytes / 4) << "the closed viewer holds it";
  EXPECT_TRUE(reports().empty());
}

// Where the window must be composed (a GIF's see-through pixels over the background), a paint
// that fails for want of memory is reported once, not at every repaint; with memory back, the
// picture shows again.
TEST_F(EndToEndTest, AFailingPaintIsReportedOnce) {
  murivane::testing::SmallGif file;
  file.letters = "CT";
  file.colours = {kBlue, kRed};
  file.backgroundIndex = 0;
  file.width = 1000;
  file.height = 700;
  file.frames = {
      {.rows = std::vector<std::string>(700, std::string(1000, 'C')), .transparent = 'T'}};
  save("keyed.gif", file.bytes());
  startProgram();
  ASSERT_TRUE(mainWindowIs("shown"));
  ask({"double-click", kMain, std::to_string(mainControl("listbox1")), "0"});
  ASSERT_TRUE(waitFor([&] { return state(kViewer) == "shown"; }, 5000)) << "no viewer";
  ASSERT_TRUE(screenShows(kBlue, 5000));
  // No stretch of 1 MiB is left: composing 1000 x 700 pixels needs 2.7 MiB in one piece.
  ASSERT_NE(ask({"reserve-address-space", std::to_string(1 << 20)}), "0");
  auto repaint = [&] {
    for (int i = 0; i < 3; ++i) {
      ask({"redraw", kViewer, "0"});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  };
  repaint();
  std::vector<std::string> open;
  ASSERT_TRUE(waitFor([&] { return !(open = reports()).empty(); }, 5000)) << "no report";
  repaint();
  EXPECT_EQ(reports().size(), 1u);
  ask({"answer", kReportCaption, "1"});
  repaint();
  EXPECT_TRUE(reports().empty()) << "reported again";
  ask({"release-address-space"});
  ask({"redraw", kViewer, "0"});
  EXPECT_TRUE(screenShows(kBlue, 5000));
  EXPECT_EQ(open[0], "Out of system resources.");
}

// A PNG and a WebP that declare more pixels than the bound fail fast with their message.
TEST_F(EndToEndTest, OversizedPngAndWebPReportTheirLibrarysReason) {
  bmp("a-white.bmp", kWhite);
  save("b-huge.webp", murivane::testing::flatWebP(16383, 16383, 1, 2, 3));
  save("c-huge.png", murivane::testing::pngOf({murivane::testing::pngHeader(65536, 65536),
                                               murivane::testing::pngData({0, 1, 2, 3}),
                                               {"IEND", {}}}));
  autoStart({"a-white.bmp", "b-huge.webp", "c-huge.png"});
  startProgram();
  std::vector<std::string> open;
  ASSERT_TRUE(waitFor([&] { return !(open = reports()).empty(); }, 10000)) << "no error report";
  EXPECT_EQ(open[0], "WebP error: canvas of 16383 x 16383 pixels exceeds the limit of 134217728.");
  ask({"answer", kReportCaption, "1"});
  ASSERT_TRUE(waitFor([&] { return !(open = reports()).empty(); }, kIntervalMs + 5000))
      << "no report for the PNG";
  EXPECT_EQ(open[0], "PNG error: image of 65536 x 65536 pixels exceeds the limit of 134217728.");
}

// A report raised while the window is in the tray belongs to the main window: the tray click
// brings both back with one taskbar button, the report in front, and its close gives the
// window the focus again.
TEST_F(EndToEndTest, AReportRaisedInTheTrayComesBackInFrontOfTheWindow) {
  bmp("a-red.bmp", kRed);
  bmp("b-green.bmp", kGreen);
  save("c-broken.jpg", std::string("this is no JPEG file"));
  autoStart({"a-red.bmp", "b-green.bmp", "c-broken.jpg"});
  startProgram();
  ASSERT_TRUE(wallpaperIs("b-green.bmp", 10000));
  ASSERT_TRUE(mainWindowIs("hidden"));
  ASSERT_TRUE(waitFor([&] { return !reports().empty(); }, kIntervalMs + 5000)) << "no report";
  EXPECT_EQ(ask({"box-owner", kReportCaption}), kMain);
  ask({"tray-click", "left"});
  EXPECT_TRUE(mainWindowIs("disabled", 5000));
  EXPECT_TRUE(waitFor([&] { return ask({"foreground"}) == "#32770"; }, 5000));
  EXPECT_EQ(ask({"taskbar-buttons"}), "1");
  ask({"answer", kReportCaption, "1"});
  EXPECT_TRUE(mainWindowIs("shown", 5000));
  EXPECT_TRUE(waitFor([&] { return ask({"foreground"}) == kMain; }, 5000));
  EXPECT_NE(ask({"focus", kMain}), "none");
}

// At log-on the shell may fail to take the icon: the window stays until the icon is there.
TEST_F(EndToEndTest, AnIconTheShellRefusesIsAskedForAgainAndTheWindowStaysMeanwhile) {
  ask({"busy-shell"});
  startRedGreenBlue();
  ASSERT_TRUE(wallpaperIs("b-green.bmp", 10000));
  EXPECT_FALSE(mainWindowIs("hidden", 2000)) << "hidden without an icon";
  ask({"free-shell"});
  EXPECT_TRUE(waitFor([&] { return ask({"tray"}) == "1"; }, 5000)) << "the icon never came";
  EXPECT_TRUE(mainWindowIs("hidden", 5000));
  ask({"tray-click", "left"});
  EXPECT_TRUE(mainWindowIs("shown", 5000));
}

// A BMP entry that is no bitmap is passed over without a report: the wallpaper stays as it
// was and the rotation goes on.
TEST_F(EndToEndTest, ABmpEntryThatIsNoBitmapIsPassedOverSilently) {
  bmp("a-red.bmp", kRed);
  save("b-junk.bmp", std::string("this is no bitmap"));
  bmp("c-blue.bmp", kBlue);
  autoStart({"a-red.bmp", "b-junk.bmp", "c-blue.bmp"});
  startProgram();
  ASSERT_TRUE(mainWindowIs("hidden")) << "the first tick, on b-junk.bmp";
  EXPECT_EQ(ask({"wallpaper"}), "");
  EXPECT_TRUE(wallpaperIs("c-blue.bmp", kIntervalMs + 5000)) << "the rotation did not go on";
  EXPECT_TRUE(screenShows(kBlue, 5000));
  EXPECT_TRUE(reports().empty());
}

TEST_F(EndToEndTest, TooltipNamesThePictureInAtMost63Characters) {
  const std::string longName = std::string(66, 'b') + ".bmp";  // 70 characters
  bmp("a.bmp", kRed);
  bmp(longName, kGreen);
  autoStart({"a.bmp", longName});
  startProgram();
  ASSERT_TRUE(wallpaperIs(longName, 10000));
  EXPECT_EQ(ask({"tooltip"}), longName.substr(0, 63));
}

TEST_F(EndToEndTest, OnlyALeftClickOnTheTrayIconShowsTheWindow) {
  bmp("a-red.bmp", kRed);
  bmp("b-green.bmp", kGreen);
  autoStart({"a-red.bmp", "b-green.bmp"});
  startProgram();
  ASSERT_TRUE(wallpaperIs("b-green.bmp", 10000));
  ASSERT_TRUE(mainWindowIs("hidden"));
  ASSERT_TRUE(waitFor([&] { return ask({"tray"}) == "1"; }, 5000));
  // The right button is the menu's: the rotation goes on.
  ask({"tray-click", "right"});
  EXPECT_FALSE(mainWindowIs("shown", 1500));
  if (ask({"menus"}) != "0") ask({"menu-keys", "escape"});
  ask({"tray-click", "left"});
  EXPECT_TRUE(mainWindowIs("shown", 5000));
}

// A folder moves between the two programs: what one writes, the other reads and writes back
// unchanged, marks, interval, options and other sections of the settings file included.
TEST_F(EndToEndTest, FolderWrittenByTheLinuxProgramIsReadUnchangedAndBack) {
  threePictures();
  save("Murivane.Dat",
       std::string("apple.JPG\r\nFalse\r\nMango.gif\r\nTrue\r\nZebra.bmp\r\nTrue\r\n"));
  save("Murivane.ini", std::string("[General]\r\nInterval=300\r\nRandom=1\r\nAuto=0\r\n"
                                   "[Other]\r\nkept=yes\r\n"));
  runLinuxProgram();
  const std::string list = read("Murivane.Dat"), settings = read("Murivane.ini");
  ASSERT_EQ(list, "apple.JPG\r\nFalse\r\nMango.gif\r\nTrue\r\nZebra.bmp\r\nTrue\r\n");
  ASSERT_NE(settings.find("[Other]\r\nkept=yes\r\n"), std::string::npos) << settings;

  startProgram();
  ASSERT_TRUE(mainWindowIs("shown"));
  EXPECT_EQ(text(kMain, mainControl(kIntervalLabel)), "300");
  EXPECT_EQ(ask({"checked", kMain, std::to_string(mainControl(kRandomOrderBox))}), "1");
  EXPECT_EQ(ask({"checked", kMain, std::to_string(mainControl(kAutoStartBox))}), "0");
  EXPECT_TRUE(reports().empty());
  exitProgram();
  EXPECT_EQ(read("Murivane.Dat"), list);
  EXPECT_EQ(read("Murivane.ini"), settings);

  runLinuxProgram();
  EXPECT_EQ(read("Murivane.Dat"), list);
  EXPECT_EQ(read("Murivane.ini"), settings);
}

// The shared end-to-end scenarios (tests/host/program_scenarios.h) through the test driver:
// windows by their state, the tray icon and the wallpaper as the shell and the desktop's
// device context tell them.
class ScenarioTest : public EndToEndTest, public ::testing::WithParamInterface<ProgramScenario> {
 protected:
  class Driver : public ProgramDriver {
   public:
    explicit Driver(ScenarioTest& test) : test_(test) {}

    void save(const std::string& name, const std::string& bytes) override {
      test_.save(name, bytes);
    }
    std::string read(const std::string& name) override { return test_.read(name); }
    void saveFixture(const std::string& name, const char* folder, const char* file) override {
      test_.save(name, murivane::testing::readFileBytes(murivane::testing::fixture(folder, file)));
    }
    void bmp(const std::string& name, Rgb colour) override { test_.bmp(name, colour); }
    void jpeg(const std::string& name, Rgb colour) override { test_.jpeg(name, colour); }
    void gif(const std::string& name, Rgb colour) override { test_.gif(name, colour); }
    std::vector<std::string> folderFiles() override {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(test_.picture("")))
        names.push_back(entry.path().filename().string());
      return names;
    }

    void start() override { test_.startProgram(); }
    // The desktop takes only bitmap files: the program's own temporary folder stays, and
    // leftoverBitmaps() holds it to removing what it wrote there.
    void startWithoutTemporaryFolder() override { test_.startProgram(); }
    int waitForExit(int ms) override { return test_.waitForExit(ms); }
    bool running() override { return test_.ask({"exit-code", "0"}) == "running"; }

    bool mainWindowShown(int ms) override { return test_.mainWindowIs("shown", ms); }
    bool mainWindowHidden(int ms) override { return test_.mainWindowIs("hidden", ms); }
    bool trayIconShown(int ms) override { return trayIs("1", ms); }
    bool trayIconGone(int ms) override { return trayIs("0", ms); }
    bool viewerShown(int ms) override {
      return waitFor([&] { return test_.state(kViewer) == "shown"; }, ms);
    }
    // The virtual desktop shows the wallpaper, and the viewer, centred.
    bool wallpaperShows(Rgb colour, int ms) override { return test_.screenShows(colour, ms); }
    bool centreShows(Rgb colour, int ms) override { return test_.screenShows(colour, ms); }

    void clickExit() override { test_.click(kMain, mainControl(kExitButton)); }
    void closeMainWindow() override { test_.ask({"close-box", kMain, "0"}); }
    void clickTrayIcon() override { test_.ask({"tray-click", "left"}); }
    void openFirstEntry() override {
      test_.ask({"double-click", kMain, std::to_string(mainControl(kPictureList)), "0"});
    }
    void closeViewer() override { test_.ask({"close-box", kViewer, "0"}); }

    bool wallpaperUntouched() override { return test_.ask({"wallpaper"}).empty(); }
    bool namesWallpaperFile() const override { return true; }
    // The name in the picture folder; a file elsewhere by its whole path.
    std::string wallpaperFile() override {
      const std::string shown = test_.ask({"wallpaper"});
      const std::string inside = test_.windowsPath(test_.picture("x"));
      const std::string folder = inside.substr(0, inside.size() - 1);
      return shown.rfind(folder, 0) == 0 ? shown.substr(folder.size()) : shown;
    }
    std::vector<std::string> leftoverBitmaps() override { return test_.temporaryBitmaps(); }
    std::vector<std::string> reports() override { return test_.reports(); }
    bool readsReportTexts() const override { return true; }
    void answerReport() override { test_.ask({"answer", kReportCaption, "1"}); }
    // Wine's start-up and the driver's round trips.
    int slackMs() const override { return 9000; }

   private:
    bool trayIs(const char* count, int ms) {
      return waitFor([&] { return test_.ask({"tray"}) == count; }, ms);
    }

    ScenarioTest& test_;
  };
};

TEST_P(ScenarioTest, Holds) {
  Driver driver(*this);
  GetParam().run(driver);
}

INSTANTIATE_TEST_SUITE_P(Wine, ScenarioTest,
                         ::testing::ValuesIn(murivane::testing::programScenarios()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace murivane::win32::testing
