#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/rotation.h"
#include "support/main_window_fixture.h"
#include "support/small_bmp.h"

namespace murivane {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr std::uint64_t kInterval = 5000;  // the 5 seconds the tests store

struct RotationTest : testing::MainWindowTest {
  RotationTest() { writeSettings("[General]\r\nInterval=5\r\n"); }

  // Creates the main window and runs the message loop with the user's actions.
  void run(const std::function<void()>& user) {
    if (!form) create();
    fake.setUserSession(user);
    fake.run(form->window());
  }
  void start() { startButton().click(); }
  void addPictures(std::initializer_list<const char*> names) {
    // Bitmaps the desktop takes, each told apart by its pixel.
    for (const char* name : names) pictures.write(name, testing::smallBmp(name));
  }
};

TEST_F(RotationTest, ListOrderSkipsDisabledEntriesWrapsAndGoesOnAfterStop) {
  addPictures({"A.bmp", "B.bmp", "C.bmp", "D.bmp"});
  writeListFile({{"A.bmp", true}, {"B.bmp", true}, {"C.bmp", false}, {"D.bmp", true}});
  run([&] {
    start();
    EXPECT_TRUE(fake.trayIcon().visible());
    EXPECT_TRUE(window().visible());  // until the first tick
    fake.advance(10);
    EXPECT_FALSE(window().visible());
    fake.advance(3 * kInterval);
    EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "D.bmp", "A.bmp", "B.bmp"));
    EXPECT_EQ(fake.trayIcon().tooltip(), "B.bmp");

    fake.trayIcon().click();
    EXPECT_TRUE(window().visible());
    EXPECT_FALSE(fake.trayIcon().visible());
    fake.advance(10 * kInterval);
    EXPECT_EQ(fake.wallpapers().size(), 4u);

    start();
    EXPECT_EQ(fake.trayIcon().tooltip(), "B.bmp");  // the hint outlives the stop
    fake.advance(10);
    EXPECT_EQ(wallpaperFiles().back(), "D.bmp");
    EXPECT_FALSE(window().visible());
  });
  // The desktop read each file as it was at the call.
  EXPECT_EQ(fake.wallpapers()[0].content, testing::smallBmp("B.bmp"));
}

TEST_F(RotationTest, TicksComeAtTheIntervalMeasuredFromTheFirstTick) {
  addPictures({"A.bmp", "B.bmp"});
  writeListFile({{"A.bmp", true}, {"B.bmp", true}});
  std::vector<std::uint64_t> times;
  run([&] {
    start();
    for (int i = 0; i < 3; ++i) {
      fake.advance(i == 0 ? 10 : kInterval);
      times.push_back(fake.now());
    }
  });
  EXPECT_EQ(fake.wallpapers().size(), 3u);
  EXPECT_EQ(times, (std::vector<std::uint64_t>{10, 5010, 10010}));
}

TEST_F(RotationTest, RandomOrderDrawsEveryEnabledEntryEquallyOften) {
  addPictures({"A.bmp", "B.bmp", "C.bmp", "D.bmp"});
  writeListFile({{"A.bmp", true}, {"B.bmp", true}, {"C.bmp", false}, {"D.bmp", true}});
  writeSettings("[General]\r\nInterval=5\r\nRandom=1\r\n");
  fake.setTimeOfDay(12'345'678);
  constexpr int kTicks = 6000;
  run([&] {
    start();
    fake.advance(10 + (kTicks - 1) * kInterval);
  });
  std::map<std::string, int> counts;
  for (const std::string& file : wallpaperFiles()) ++counts[file];
  EXPECT_EQ(counts.count("C.bmp"), 0u);
  ASSERT_EQ(counts.size(), 3u);
  // Each of the three takes a third; the first one taking half would show far outside this.
  for (const auto& [file, n] : counts) {
    EXPECT_GT(n, kTicks / 3 - 200) << file;
    EXPECT_LT(n, kTicks / 3 + 200) << file;
  }
}

TEST_F(RotationTest, NothingToShowStillHidesAfterTheFirstTickAndSetsNoWallpaper) {
  for (bool emptyCatalogue : {true, false}) {
    SCOPED_TRACE(emptyCatalogue ? "empty catalogue" : "no entry the desktop can show");
    testing::TempFolder folder, temporary;
    folder.write("Murivane.ini", "[General]\r\nInterval=5\r\n");
    if (emptyCatalogue) {
      folder.write("Murivane.Dat", "");
    } else {
      folder.write("a.bmp", "a");
      folder.write("b.bmp", "b");
      folder.write("Murivane.Dat", "a.bmp\r\nTrue\r\nb.bmp\r\nTrue\r\n");
    }
    FakePlatform platform(folder.str(), temporary.str());
    platform.setUserSession([&] {
      FakeWindow& main = platform.window("Form1");
      if (!emptyCatalogue) testing::kPictureList(main).pressMinus();
      testing::kStartButton(main).click();
      EXPECT_TRUE(platform.trayIcon().visible());
      EXPECT_EQ(platform.trayIcon().tooltip(), "");
      platform.advance(10);
      EXPECT_FALSE(main.visible());
      platform.advance(10 * kInterval);
      platform.trayIcon().click();
      EXPECT_TRUE(main.visible());
    });
    runProgram(platform);
    EXPECT_THAT(platform.wallpapers(), IsEmpty()) << emptyCatalogue;
    EXPECT_THAT(platform.messageBoxes(), IsEmpty()) << emptyCatalogue;
  }
}

TEST_F(RotationTest, MarksClearedWithoutAReportLeaveTheTickNothingToChoose) {
  addPictures({"A.bmp", "B.bmp"});
  writeListFile({{"A.bmp", true}, {"B.bmp", true}});
  run([&] {
    start();
    // Setting a mark reports no change, so AnyChecked still says an entry is enabled.
    form->catalogue().setChecked(0, false);
    form->catalogue().setChecked(1, false);
    fake.advance(10 + kInterval);
    EXPECT_FALSE(window().visible());
  });
  EXPECT_THAT(fake.wallpapers(), IsEmpty());
}

TEST_F(RotationTest, TooltipShowsTheFirst63CharactersOfTheName) {
  const std::string name = std::string(66, 'n') + ".bmp";  // 70 characters
  pictures.write(name, "x");
  writeListFile({{name, true}});
  run([&] {
    start();
    fake.advance(10);
  });
  EXPECT_EQ(fake.trayIcon().tooltip(), name.substr(0, 63));
  EXPECT_THAT(wallpaperFiles(), ElementsAre(name));
}

TEST_F(RotationTest, AutoStartStartsOnceAndATrayClickLeavesTheWindowShown) {
  addPictures({"A.bmp", "B.bmp"});
  writeListFile({{"A.bmp", true}, {"B.bmp", true}});
  writeSettings("[General]\r\nInterval=5\r\nAuto=1\r\n");
  runWholeProgram([&] {
    EXPECT_TRUE(fake.trayIcon().visible());
    fake.advance(10);
    EXPECT_FALSE(window().visible());
    EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp"));
    fake.trayIcon().click();
    // Neither the About window nor the viewer activates the main window anew.
    aboutButton().click();
    checkList().doubleClick(0);
    fake.advance(10 * kInterval);
    EXPECT_TRUE(window().visible());
    EXPECT_FALSE(fake.trayIcon().visible());
  });
  EXPECT_EQ(fake.wallpapers().size(), 1u);
}

// The desktop refuses the picture; the report stays open for 20 seconds.
struct TickFailureTest : RotationTest {
  TickFailureTest() {
    addPictures({"A.bmp", "B.bmp"});
    writeListFile({{"A.bmp", true}, {"B.bmp", true}});
    fake.failWallpaper("The desktop refused the picture");
    fake.setMessageBoxReadingTime(20'000);
  }
};

TEST_F(TickFailureTest, NoTickRunsWhileTheReportIsOpen) {
  run([&] {
    start();
    fake.advance(10);
    // One call, one report; 20 seconds passed meanwhile without a tick.
    EXPECT_EQ(fake.now(), 20'010u);
    EXPECT_EQ(fake.wallpapers().size(), 1u);
    EXPECT_THAT(boxTexts(), ElementsAre("The desktop refused the picture."));
    EXPECT_EQ(fake.messageBoxes()[0].icon, MessageIcon::Error);
    // The failing first tick still hides the window and switches to the interval.
    EXPECT_FALSE(window().visible());
    fake.failWallpaper(std::nullopt);
    fake.advance(kInterval);
    EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "A.bmp"));
  });
}

TEST_F(TickFailureTest, ATrayClickDuringTheReportStopsTheRotationForGood) {
  FakeClock::Job& clickTray = fake.clock().add([&] { fake.trayIcon().click(); });
  run([&] {
    start();
    fake.clock().start(clickTray, 5000, 1'000'000'000);
    fake.advance(10);
    fake.clock().stop(clickTray);
    EXPECT_TRUE(window().visible());
    EXPECT_FALSE(fake.trayIcon().visible());
    fake.advance(100 * kInterval);
    EXPECT_EQ(fake.wallpapers().size(), 1u);
    EXPECT_TRUE(window().visible());
    // The next Start begins with a first tick again.
    fake.failWallpaper(std::nullopt);
    start();
    fake.advance(10);
    EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "A.bmp"));
    EXPECT_FALSE(window().visible());
  });
  fake.clock().remove(clickTray);
}

// A lasting refusal opens one report, not one at every tick, and the rotation goes on past
// it; once a picture has been shown, the same refusal is reported again.
TEST_F(TickFailureTest, ALastingRefusalIsReportedOnceUntilAPictureIsShown) {
  run([&] {
    start();
    fake.advance(10);  // the report is read meanwhile
    fake.advance(3 * kInterval);
    EXPECT_EQ(fake.wallpapers().size(), 4u);
    EXPECT_THAT(boxTexts(), ElementsAre("The desktop refused the picture."));
    fake.failWallpaper(std::nullopt);
    fake.advance(kInterval);
    fake.failWallpaper("The desktop refused the picture");
    fake.advance(kInterval);
    EXPECT_EQ(fake.wallpapers().size(), 6u);
    EXPECT_EQ(boxTexts().size(), 2u);
  });
}

TEST_F(RotationTest, ANameOver255CharactersIsReportedAndNeverHandedOver) {
  const std::string longName = std::string(300, 'x') + ".bmp";
  addPictures({"b.bmp"});
  writeListFile({{longName, true}, {"b.bmp", true}});
  fake.answerMessageBoxes({MessageResult::Cancel});  // keep the list as it stands
  run([&] {
    start();
    fake.advance(10 + kInterval);
  });
  EXPECT_THAT(wallpaperFiles(), ElementsAre("b.bmp"));
  ASSERT_EQ(fake.messageBoxes().size(), 2u);  // the folder check's question, then the report
  EXPECT_THAT(boxTexts()[1], HasSubstr("longer than 255 characters"));
  EXPECT_EQ(fake.trayIcon().tooltip(), longName.substr(0, 63));
}

// Handed over as they are, a missing file and one that is no bitmap leave the wallpaper as it
// was without a report, pass after pass; the desktop's own failure is still reported.
TEST_F(RotationTest, EntriesTheDesktopCannotShowAreNotReported) {
  addPictures({"A.bmp", "C.bmp"});
  pictures.write("junk.bmp", "no bitmap");
  writeListFile({{"A.bmp", true}, {"gone.bmp", true}, {"junk.bmp", true}, {"C.bmp", true}});
  fake.answerMessageBoxes({MessageResult::Cancel});  // keep the list as it stands
  run([&] {
    start();
    fake.advance(10 + 7 * kInterval);
    EXPECT_THAT(wallpaperFiles(), ElementsAre("gone.bmp", "junk.bmp", "C.bmp", "A.bmp", "gone.bmp",
                                              "junk.bmp", "C.bmp", "A.bmp"));
    EXPECT_EQ(boxTexts().size(), 1u);  // the folder check's question only
    EXPECT_TRUE(fake.trayIcon().visible());
    fake.failWallpaper("The desktop refused the picture");
    fake.advance(3 * kInterval);
    EXPECT_THAT(boxTexts(), ElementsAre(::testing::_, "The desktop refused the picture."));
  });
}

TEST_F(RotationTest, OnlyPictureKindsAreConverted) {
  addPictures({"x.tif", "Photo.Jpg", "anim.GIF", "plain.txt"});
  writeListFile({{"x.tif", true}, {"Photo.Jpg", true}, {"anim.GIF", true}, {"plain.txt", true}});
  fake.answerMessageBoxes({MessageResult::Cancel});  // keep the list as it stands
  run([&] {
    start();
    fake.advance(10 + 3 * kInterval);
  });
  EXPECT_THAT(wallpaperFiles(), ElementsAre("plain.txt", "x.tif"));
  // The files hold no pictures: the converted entries fail with their decoders' messages.
  EXPECT_THAT(boxTexts(),
              ElementsAre(::testing::_, AllOf(StartsWith("JPEG error #"), EndsWith(".")),
                          "Unknown GIF version."));
  EXPECT_TRUE(pictures.exists("x.tif"));
}

// An empty GIF file is an empty image: reported by its own name and its header's failure, not
// by the name of a temporary bitmap the desktop refused.
TEST_F(RotationTest, AnEmptyGifIsReportedByItsOwnName) {
  pictures.write("empty.gif", "");
  writeListFile({{"empty.gif", true}});
  run([&] {
    start();
    fake.advance(10);
  });
  EXPECT_THAT(wallpaperFiles(), IsEmpty());
  EXPECT_THAT(boxTexts(),
              ElementsAre("Cannot set the wallpaper to empty.gif: Unknown GIF version."));
  EXPECT_THAT(temporary.names(), IsEmpty());
}

TEST(RotationIntervalTest, KeepsTheTimerWithinFiveSecondsToNineHours) {
  struct Case {
    std::int32_t seconds;
    std::uint32_t ms;
  } cases[] = {
      {5, 5000},
      {32400, 32'400'000},
      {300, 300'000},
      {0, 5000},
      {-7, 5000},
      {4, 5000},
      {32401, 32'400'000},
      {2'147'483, 32'400'000},
      {INT32_MAX, 32'400'000},
  };
  for (const Case& c : cases) EXPECT_EQ(rotationIntervalMs(c.seconds), c.ms) << c.seconds;
}

TEST_F(RotationTest, AnIntervalOutsideTheRangeFromTheSettingsFileIsClampedForTheTimer) {
  addPictures({"A.bmp", "B.bmp"});
  writeListFile({{"A.bmp", true}, {"B.bmp", true}});
  writeSettings("[General]\r\nInterval=0\r\n");
  run([&] {
    start();
    fake.advance(10 + kInterval - 1);
    EXPECT_EQ(fake.wallpapers().size(), 1u);
    fake.advance(1);
    EXPECT_EQ(fake.wallpapers().size(), 2u);
  });
}

}  // namespace
}  // namespace murivane
