#include "tests/host/program_scenarios.h"

#include <gtest/gtest.h>

#include "tests/host/wait_for.h"

namespace murivane::testing {
namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
// The interval of autoStart()'s settings.
constexpr int kIntervalMs = 5000;
const std::string kAutoStartSettings = "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=1\r\n";
const std::string kFirstRunList = "apple.JPG\r\nTrue\r\nMango.gif\r\nTrue\r\nZebra.bmp\r\nTrue\r\n";
const std::string kFirstRunSettings = "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=0\r\n";

// A catalogue of the names, all enabled, in the folder's sorted order so that the start-up
// check finds nothing changed, and settings with Auto Start on at the shortest interval.
void autoStart(ProgramDriver& program, const std::vector<std::string>& names) {
  std::string list;
  for (const auto& name : names) list += name + "\r\nTrue\r\n";
  program.save("Murivane.Dat", list);
  program.save("Murivane.ini", kAutoStartSettings);
}

// Auto Start over a-red.bmp, b-green.bmp and c-blue.bmp: the first tick sets the green one.
void startRedGreenBlue(ProgramDriver& program) {
  program.bmp("a-red.bmp", kRed);
  program.bmp("b-green.bmp", kGreen);
  program.bmp("c-blue.bmp", kBlue);
  autoStart(program, {"a-red.bmp", "b-green.bmp", "c-blue.bmp"});
  program.start();
}

// The wallpaper is that picture, as far as the backend tells: by the file the desktop names,
// or else by the screen.
bool wallpaperIs(ProgramDriver& program, const std::string& name, Rgb colour, int ms) {
  if (program.namesWallpaperFile())
    return waitFor([&] { return program.wallpaperFile() == name; }, ms) &&
           program.wallpaperShows(colour, ms);
  return program.wallpaperShows(colour, ms);
}

// The first run builds the catalogue and writes both files when the window closes.
void firstRun(ProgramDriver& program, bool byExit) {
  program.bmp("Zebra.bmp", kWhite);
  program.jpeg("apple.JPG", kRed);
  program.gif("Mango.gif", kBlue);
  program.start();
  ASSERT_TRUE(program.mainWindowShown(10000)) << "the main window did not appear";
  EXPECT_EQ(program.read("Murivane.Dat"), "(missing)");  // written only at close
  if (byExit)
    program.clickExit();
  else
    program.closeMainWindow();
  EXPECT_EQ(program.waitForExit(10000), 0);
  EXPECT_EQ(program.read("Murivane.Dat"), kFirstRunList);
  EXPECT_EQ(program.read("Murivane.ini"), kFirstRunSettings);
}

void autoStartSetsTheSecondPictureAtOnceAndHidesTheWindow(ProgramDriver& program) {
  startRedGreenBlue(program);
  ASSERT_TRUE(program.trayIconShown(10000)) << "no tray icon after Auto Start";
  EXPECT_TRUE(wallpaperIs(program, "b-green.bmp", kGreen, 1000 + program.slackMs()));
  EXPECT_TRUE(program.mainWindowHidden(1000 + program.slackMs()));
}

void trayIconClickShowsTheWindowAndStopsTheRotation(ProgramDriver& program) {
  startRedGreenBlue(program);
  ASSERT_TRUE(program.trayIconShown(10000));
  ASSERT_TRUE(wallpaperIs(program, "b-green.bmp", kGreen, 2000 + program.slackMs()));
  ASSERT_TRUE(program.mainWindowHidden(2000 + program.slackMs()));
  program.clickTrayIcon();
  ASSERT_TRUE(program.mainWindowShown(3000 + program.slackMs())) << "the window did not come back";
  EXPECT_TRUE(program.trayIconGone(3000 + program.slackMs())) << "the icon stayed";
  // Stopped: past the interval the wallpaper is still the same and the window stays.
  EXPECT_FALSE(waitFor(
      [&] {
        return program.namesWallpaperFile() ? program.wallpaperFile() != "b-green.bmp"
                                            : !program.wallpaperShows(kGreen, 0);
      },
      kIntervalMs + 1000))
      << "the rotation went on";
  EXPECT_TRUE(program.mainWindowShown(0));
  program.clickExit();
  EXPECT_EQ(program.waitForExit(10000), 0);
  EXPECT_EQ(program.read("Murivane.ini"), kAutoStartSettings);
}

// Decoded pictures reach the desktop with no temporary bitmap between, and nothing but the
// pictures and the program's two files is written into the folder.
void jpegAndGifEntriesBecomeTheWallpaperAndLeaveNoBitmapBehind(ProgramDriver& program) {
  program.bmp("a-first.bmp", kWhite);
  program.jpeg("b-red.jpg", kRed);
  program.gif("c-blue.gif", kBlue);
  autoStart(program, {"a-first.bmp", "b-red.jpg", "c-blue.gif"});
  program.startWithoutTemporaryFolder();
  ASSERT_TRUE(program.trayIconShown(10000));
  EXPECT_TRUE(program.wallpaperShows(kRed, 1500 + program.slackMs()))
      << "the JPEG entry did not become the wallpaper";
  EXPECT_EQ(program.leftoverBitmaps(), std::vector<std::string>{});
  EXPECT_TRUE(program.wallpaperShows(kBlue, 7000 + program.slackMs()))
      << "the GIF entry did not become the wallpaper";
  EXPECT_EQ(program.leftoverBitmaps(), std::vector<std::string>{});
  EXPECT_EQ(program.reports(), std::vector<std::string>{});
  program.clickTrayIcon();
  ASSERT_TRUE(program.mainWindowShown(3000 + program.slackMs()));
  program.clickExit();
  EXPECT_EQ(program.waitForExit(10000), 0);
  EXPECT_EQ(program.folderFiles().size(), 5u);
}

// The viewer plays an animated WebP (tests/fixtures/webp/red_blue.webp): a double click on its
// entry, and the screen's centre, where the viewer sits, turns red, blue and red again.
void theViewerPlaysAnAnimatedWebP(ProgramDriver& program) {
  program.saveFixture("anim.webp", "webp", "red_blue.webp");
  program.start();
  ASSERT_TRUE(program.mainWindowShown(10000)) << "the main window did not appear";
  program.openFirstEntry();
  ASSERT_TRUE(program.viewerShown(5000)) << "no viewer";
  EXPECT_TRUE(program.centreShows(kRed, 3000)) << "the viewer shows no picture";
  EXPECT_TRUE(program.centreShows(kBlue, 3000)) << "the animation did not step";
  EXPECT_TRUE(program.centreShows(kRed, 3000)) << "the animation did not loop";
  program.closeViewer();
  EXPECT_TRUE(program.mainWindowShown(10000));
  EXPECT_EQ(program.reports(), std::vector<std::string>{});
}

// A JPEG entry that does not decode gives one report, no tick runs while it is open, and the
// rotation goes on to the next entry once it is answered.
void aBrokenJpegIsReportedOnceAndTheRotationGoesOn(ProgramDriver& program,
                                                   const std::string& bytes) {
  program.bmp("a-first.bmp", kWhite);
  program.save("b-broken.jpg", bytes);
  program.bmp("c-green.bmp", kGreen);
  autoStart(program, {"a-first.bmp", "b-broken.jpg", "c-green.bmp"});
  program.start();
  std::vector<std::string> open;
  ASSERT_TRUE(waitFor([&] { return !(open = program.reports()).empty(); }, 10000))
      << "no error report for the broken JPEG";
  ASSERT_EQ(open.size(), 1u);
  if (program.readsReportTexts()) {
    EXPECT_EQ(open[0].rfind("JPEG error #", 0), 0u) << open[0];
  }
  EXPECT_TRUE(program.wallpaperUntouched());
  // A whole interval later it is still the only report, and the wallpaper is as it was.
  EXPECT_FALSE(
      waitFor([&] { return program.reports().size() != 1 || !program.wallpaperUntouched(); },
              kIntervalMs + 1000));
  program.answerReport();
  ASSERT_TRUE(waitFor([&] { return program.reports().empty(); }, 3000 + program.slackMs()));
  EXPECT_TRUE(program.mainWindowHidden(3000 + program.slackMs()))
      << "the failing first tick still hides the window";
  // The next tick, one interval later, takes the next entry; no second report meanwhile.
  bool reportedAgain = false;
  EXPECT_TRUE(waitFor(
      [&] {
        reportedAgain = reportedAgain || !program.reports().empty();
        return program.wallpaperShows(kGreen, 0);
      },
      kIntervalMs + 2000 + program.slackMs()))
      << "the rotation did not go on";
  if (program.namesWallpaperFile()) {
    EXPECT_EQ(program.wallpaperFile(), "c-green.bmp");
  }
  EXPECT_FALSE(reportedAgain);
  EXPECT_TRUE(program.running());
}

}  // namespace

const std::vector<ProgramScenario>& programScenarios() {
  static const std::vector<ProgramScenario> scenarios{
      {"FirstRunWritesBothFilesOnExit", [](ProgramDriver& p) { firstRun(p, true); }},
      {"FirstRunWritesBothFilesOnTheCloseBox", [](ProgramDriver& p) { firstRun(p, false); }},
      {"AutoStartSetsTheSecondPictureAtOnceAndHidesTheWindow",
       autoStartSetsTheSecondPictureAtOnceAndHidesTheWindow},
      {"TrayIconClickShowsTheWindowAndStopsTheRotation",
       trayIconClickShowsTheWindowAndStopsTheRotation},
      {"JpegAndGifEntriesBecomeTheWallpaperAndLeaveNoBitmapBehind",
       jpegAndGifEntriesBecomeTheWallpaperAndLeaveNoBitmapBehind},
      {"TheViewerPlaysAnAnimatedWebP", theViewerPlaysAnAnimatedWebP},
      // A file that starts as a JPEG and breaks off, and one that is text by its name alone.
      {"ABrokenJpegIsReportedOnceAndTheRotationGoesOn",
       [](ProgramDriver& p) {
         aBrokenJpegIsReportedOnceAndTheRotationGoesOn(
             p, std::string("\xFF\xD8\xFF\xE0 this is no JPEG", 21));
       }},
      {"ATextNamedJpegIsReportedOnceAndTheRotationGoesOn",
       [](ProgramDriver& p) {
         aBrokenJpegIsReportedOnceAndTheRotationGoesOn(p, "this is no JPEG file");
       }},
  };
  return scenarios;
}

}  // namespace murivane::testing
