// The rules every backend runs from platform/common/, held on the fake, which runs the same code.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/common/arrow_repeat.h"
#include "platform/fake/fake_platform.h"
#include "support/small_bmp.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

struct PlatformRulesTest : ::testing::Test {
  testing::TempFolder pictures, temporary;
  FakePlatform fake{pictures.str(), temporary.str()};
};

// A shown window with an arrow pair, the times of its arrows and the count of its releases.
struct ArrowRulesTest : PlatformRulesTest {
  ArrowRulesTest() {
    window->show();
    window->upDown("U").onArrow = [&](ArrowDirection) { arrows.push_back(fake.now()); };
    window->upDown("U").onRelease = [&] { ++releases; };
  }
  static WindowDesign design() {
    WindowDesign design{.name = "Main"};
    design.controls = {{.kind = ControlKind::UpDown, .name = "U"}};
    return design;
  }
  std::unique_ptr<Window> window = fake.createWindow(design());
  FakeUpDownArrows& control = fake.window("Main").control<FakeUpDownArrows>("U");
  std::vector<std::uint64_t> arrows;
  int releases = 0;
};

TEST_F(ArrowRulesTest, AHeldArrowRepeatsAfter400MsThenEvery100MsAndReleasesOnce) {
  control.press(ArrowDirection::Down);
  control.press(ArrowDirection::Up);  // a second press while held counts for nothing
  fake.advance(399);
  EXPECT_EQ(arrows, (std::vector<std::uint64_t>{0}));
  fake.advance(201);
  EXPECT_EQ(arrows, (std::vector<std::uint64_t>{0, 400, 500, 600}));
  // Hidden while held: the press ends with its one release, and no repeat runs on unseen.
  window->hide();
  control.release();
  fake.advance(1000);
  EXPECT_EQ(arrows.size(), 4u);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(ArrowRepeat::kDelayMs, 400u);
  EXPECT_EQ(ArrowRepeat::kIntervalMs, 100u);
}

// With the button down, the pointer off the held arrow pauses the repeat (over the other arrow
// as well); back on it, the repeat starts again after the first delay. One release still ends it.
TEST_F(ArrowRulesTest, AHeldArrowDoesNotRepeatWhileThePointerIsOffIt) {
  control.press(ArrowDirection::Up);
  fake.advance(450);
  control.movePointer(std::nullopt);
  fake.advance(1000);
  control.movePointer(ArrowDirection::Down);
  fake.advance(1000);
  EXPECT_EQ(arrows, (std::vector<std::uint64_t>{0, 400}));
  control.movePointer(ArrowDirection::Up);
  control.movePointer(ArrowDirection::Up);  // moves on the arrow change nothing
  fake.advance(500);
  EXPECT_EQ(arrows, (std::vector<std::uint64_t>{0, 400, 2850, 2950}));
  control.movePointer(std::nullopt);
  control.release();
  control.movePointer(ArrowDirection::Up);  // after the release: no press to go on with
  fake.advance(1000);
  EXPECT_EQ(arrows.size(), 4u);
  EXPECT_EQ(releases, 1);
}

TEST_F(PlatformRulesTest, ALabelIsAsLargeAsItsTextAndARightAlignedOneGrowsToTheLeft) {
  WindowDesign design{.name = "Main", .font = {.pixelHeight = 10}};
  design.controls = {
      {.kind = ControlKind::Label, .name = "L", .bounds = {10, 20, 0, 0}, .caption = "ab"},
      {.kind = ControlKind::Label,
       .name = "R",
       .bounds = {100, 40, 50, 0},
       .caption = "abc",
       .align = TextAlign::Right}};
  auto window = fake.createWindow(design);
  auto& left = fake.window("Main").control<FakeLabel>("L");
  auto& right = fake.window("Main").control<FakeLabel>("R");
  EXPECT_EQ(left.bounds(), (Rect{10, 20, 10, 10}));
  EXPECT_EQ(right.bounds(), (Rect{135, 40, 15, 10}));
  window->label("R").setCaption("abcdef");
  EXPECT_EQ(right.bounds(), (Rect{120, 40, 30, 10}));
  window->label("L").setCaption("");
  EXPECT_EQ(left.bounds(), (Rect{10, 20, 0, 10}));
}

TEST_F(PlatformRulesTest, ControlsAreFoundByNameAndKindAndTwoOfOneNameAreRefused) {
  WindowDesign design{.name = "Main"};
  design.controls = {{.kind = ControlKind::PushButton, .name = "B"},
                     {.kind = ControlKind::CheckBox, .name = "C"}};
  auto window = fake.createWindow(design);
  EXPECT_NO_THROW(window->button("B"));
  EXPECT_NO_THROW(window->checkBox("C"));
  EXPECT_THROW(window->button("C"), std::logic_error);
  EXPECT_THROW(window->label("missing"), std::logic_error);
  design.name = "Twice";
  design.controls.push_back({.kind = ControlKind::Label, .name = "B"});
  EXPECT_THROW(fake.createWindow(design), std::logic_error);
}

TEST_F(PlatformRulesTest, ControlsShowHintsWhenTheyOrTheirWindowSaySo) {
  for (const bool windowHints : {false, true}) {
    for (const bool controlHints : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << "window " << windowHints << ", control " << controlHints);
      WindowDesign design{.name = "Main", .showHint = windowHints};
      design.controls = {{.kind = ControlKind::UpDown, .name = "U", .showHint = controlHints},
                         {.kind = ControlKind::Picture, .name = "P", .showHint = controlHints}};
      auto window = fake.createWindow(design);
      window->upDown("U").setHint("arrows");
      window->picture("P").setHint("picture");
      const bool shown = windowHints || controlHints;
      EXPECT_EQ(fake.window("Main").control<FakeUpDownArrows>("U").hint(), shown ? "arrows" : "");
      EXPECT_EQ(fake.window("Main").control<FakePicture>("P").hint(), shown ? "picture" : "");
    }
  }
}

TEST_F(PlatformRulesTest, ASessionEndedBeforeRunMakesRunReturnAtOnce) {
  auto window = fake.createWindow(WindowDesign{.name = "Main"});
  int activations = 0, sessions = 0;
  window->onActivate = [&] { ++activations; };
  fake.setUserSession([&] { ++sessions; });
  fake.endSession();
  fake.run(*window);
  EXPECT_FALSE(window->visible());
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(sessions, 0);
}

TEST_F(PlatformRulesTest, TheRandomGeneratorDrawsUniformlyFromItsSeed) {
  fake.seedRandom(1234);
  std::mt19937 reference(1234);
  for (const std::int32_t n : {2, 10, 1000, 7}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(fake.random(n), std::uniform_int_distribution<std::int32_t>(0, n - 1)(reference));
  }
  // One choice or none takes no draw.
  EXPECT_EQ(fake.random(1), 0);
  EXPECT_EQ(fake.random(0), 0);
  EXPECT_EQ(fake.random(5), std::uniform_int_distribution<std::int32_t>(0, 4)(reference));
}

TEST_F(PlatformRulesTest, OnlyABitmapTheProgramsReaderTakesReachesTheDesktop) {
  pictures.write("good.bmp", testing::smallBmp("good"));
  pictures.write("stub.bmp", "BM and nothing of a bitmap");
  fake.failWallpaper("The desktop refused the picture");
  // The check comes before the desktop: a bitmap gets the desktop's own failure, a stub the
  // picture's.
  EXPECT_THROW(
      {
        try {
          fake.setWallpaper("good.bmp", WallpaperFit::Fill);
        } catch (const UnshowablePictureError&) {
          ADD_FAILURE() << "a bitmap the reader takes was refused";
        }
      },
      Error);
  try {
    fake.setWallpaper("stub.bmp", WallpaperFit::Fill);
    ADD_FAILURE() << "the stub reached the desktop";
  } catch (const UnshowablePictureError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot set the wallpaper: cannot read stub.bmp: ", 0),
              0u)
        << e.what();
  }
}

// The desktop's failure, reported once; a rotation would otherwise open the same report at
// every change.
struct WallpaperReportTest : PlatformRulesTest {
  // The seam's three ways to the desktop.
  enum class Path { File, Prepared, Late };

  WallpaperReportTest() {
    pictures.write("good.bmp", testing::smallBmp("good"));
    pictures.write("junk.bmp", "no bitmap");
    fake.onWallpaperFailure = [this](const Error& e) { late.push_back(e.what()); };
  }

  // One change of the wallpaper by `path`, the desktop failing with `failure` (none: it shows
  // the picture); what was reported of it, if anything.
  std::optional<std::string> change(Path path, const std::optional<std::string>& failure) {
    fake.takePicturesInMemory(path == Path::Prepared);
    fake.runToolsInBackground(path == Path::Late);
    fake.failWallpaper(failure);
    const std::size_t reportedLate = late.size();
    try {
      if (path == Path::Prepared) {
        fake.showWallpaper(fake.prepareWallpaper(Bitmap(1, 1, 24), WallpaperFit::Fill));
      } else {
        fake.setWallpaper("good.bmp", WallpaperFit::Fill);
        if (path == Path::Late) fake.toolsEnd(failure);
      }
    } catch (const UnshowablePictureError& e) {
      ADD_FAILURE() << "the desktop's failure came as the picture's: " << e.what();
    } catch (const Error& e) {
      return e.what();
    }
    if (late.size() > reportedLate) return late.back();
    return std::nullopt;
  }
  // A file the BMP check refuses: reported at every call, whatever the desktop's state.
  void refusedFile() {
    EXPECT_THROW(fake.setWallpaper("junk.bmp", WallpaperFit::Fill), UnshowablePictureError);
  }

  std::vector<std::string> late;  // what onWallpaperFailure got
};

TEST_F(WallpaperReportTest, AFailureIsReportedOnceAndAgainWhenItChangesOrAfterASuccess) {
  const std::string busy = "Cannot set the wallpaper: the desktop is busy";
  const std::string gone = "Cannot set the wallpaper: gsettings could not be started";
  const struct {
    std::optional<std::string> failure;  // the desktop's; none: it shows the picture
    std::optional<std::string> reported;
    bool refusedFileBefore = false;  // a file the BMP check refuses comes first
  } steps[] = {
      {busy, busy},
      {busy, std::nullopt},
      {busy, std::nullopt, true},  // the refused file neither ends the failure nor repeats it
      {busy, std::nullopt, true},
      {gone, gone},
      {gone, std::nullopt, true},
      {std::nullopt, std::nullopt},
      {gone, gone},  // new again after the success
      {busy, busy},
      {std::nullopt, std::nullopt, true},
      {busy, busy},
  };
  for (const Path path : {Path::File, Path::Prepared, Path::Late}) {
    SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(path));
    // Each path from a desktop that has just shown a picture.
    EXPECT_EQ(change(path, std::nullopt), std::nullopt);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      SCOPED_TRACE(::testing::Message() << "step " << i);
      if (steps[i].refusedFileBefore) refusedFile();
      EXPECT_EQ(change(path, steps[i].failure), steps[i].reported);
    }
  }
}

// One state for all the ways: a failure reported by one is passed over by the others, and a
// success by any ends it.
TEST_F(WallpaperReportTest, TheRuleIsOneForEveryPath) {
  const std::string busy = "Cannot set the wallpaper: the desktop is busy";
  EXPECT_EQ(change(Path::File, busy), busy);
  EXPECT_EQ(change(Path::Late, busy), std::nullopt);
  EXPECT_EQ(change(Path::Prepared, busy), std::nullopt);
  // The call that left the tools running is no success: the picture is not shown yet.
  fake.runToolsInBackground(true);
  fake.setWallpaper("good.bmp", WallpaperFit::Fill);
  EXPECT_EQ(change(Path::File, busy), std::nullopt);
  fake.toolsEnd(std::nullopt);
  EXPECT_EQ(change(Path::Prepared, busy), busy);
}

// A desktop that cannot make the picture ready says so when it is to be shown, once: a
// picture made ready ahead and dropped unshown takes no report with it, and one passed over
// shows nothing.
TEST_F(WallpaperReportTest, AFailedPreparationIsReportedWhenItIsShown) {
  const std::string gone = "Cannot set the wallpaper: cannot open the X display";
  const auto prepare = [&] { return fake.prepareWallpaper(Bitmap(1, 1, 24), WallpaperFit::Fill); };
  fake.takePicturesInMemory(true);
  fake.failPreparing(gone);
  std::unique_ptr<PreparedWallpaper> dropped = prepare();
  ASSERT_NE(dropped, nullptr);
  dropped.reset();
  for (const bool reported : {true, false}) {
    SCOPED_TRACE(reported);
    std::unique_ptr<PreparedWallpaper> prepared = prepare();
    try {
      fake.showWallpaper(std::move(prepared));
      EXPECT_FALSE(reported) << "not reported";
    } catch (const Error& e) {
      EXPECT_TRUE(reported) << "reported again";
      EXPECT_EQ(e.what(), gone);
    }
  }
  EXPECT_TRUE(fake.wallpapers().empty());
  fake.failPreparing(std::nullopt);
  fake.showWallpaper(prepare());
  EXPECT_EQ(fake.wallpapers().size(), 1u);
}

}  // namespace
}  // namespace murivane
