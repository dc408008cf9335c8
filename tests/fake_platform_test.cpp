/*
 * Checks the simulated platform that window tests run on: its clock, message boxes, modal windows,
 * controls and wallpaper calls. Simulated time passes through advance() or while a message box is
 * being read, so tests can name exact tick times without waiting. A test builds a window from a
 * WindowDesign, sets handlers on the program's side of it, and then acts as the user through
 * fake.window() and control(). Answers, modal handlers and the user session must be set before the
 * call that needs them.
 */
#include "platform/fake/fake_platform.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include "support/small_bmp.h"
#include "support/temp_folder.h"
#include "ui/timer.h"

namespace murivane {
namespace {

struct FakePlatformTest : ::testing::Test {
  // Both folders must exist before fake, which takes their paths when it is built.
  testing::TempFolder pictures, temporary;
  FakePlatform fake{pictures.str(), temporary.str()};
};

// The clock starts at 0 and stands at 250 when the same interval is set again; had that restarted
// the period, the tick at 300 would be missing. The new interval set at 300 gives 340 and 380, and
// the clock stops at 390, short of 420.
TEST_F(FakePlatformTest, TimerTicksEveryIntervalAndRestartsOnlyOnChange) {
  auto timer = createTimer(fake);
  std::vector<std::uint64_t> ticks;
  timer->onTick = [&] { ticks.push_back(fake.now()); };
  timer->setInterval(100);
  timer->setEnabled(true);
  fake.advance(250);
  timer->setInterval(100);  // same value: the period goes on
  fake.advance(50);
  timer->setInterval(40);  // new value: the period starts again
  fake.advance(90);
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100, 200, 300, 340, 380}));
  timer->setEnabled(false);
  fake.advance(1000);
  EXPECT_EQ(ticks.size(), 5u);
}

TEST_F(FakePlatformTest, MessageBoxRunsTheLoopWhileTheUserReadsIt) {
  auto timer = createTimer(fake);
  int ticks = 0;
  timer->onTick = [&] { ++ticks; };
  timer->setInterval(10);
  timer->setEnabled(true);
  // The box stays open for 100 ms of simulated time, and a timer of 10 ms ticks 10 times in it,
  // the tick at the very end included.
  fake.setMessageBoxReadingTime(100);
  fake.answerMessageBoxes({MessageResult::Cancel});
  EXPECT_EQ(fake.showMessageBox({"Confirm", "?", MessageIcon::Question, MessageButtons::OkCancel}),
            MessageResult::Cancel);
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(fake.messageBoxes().size(), 1u);
}

TEST_F(FakePlatformTest, ModalWindowBlocksTheOthersUntilItCloses) {
  // The frame adds 8 to the width and 27 to the height, so a client area of 100 x 100 gives 108 x
  // 127 outside. Centred, that is (1024 - 108) / 2 = 458 and (768 - 127) / 2 = 320, rounded down.
  WindowDesign mainDesign{.name = "Main", .clientSize = {100, 100}};
  mainDesign.controls = {{.kind = ControlKind::FlatButton, .name = "B"}};
  WindowDesign dialogDesign{.name = "Dialog", .clientSize = {50, 50}};
  auto main = fake.createWindow(mainDesign);
  auto dialog = fake.createWindow(dialogDesign);
  int clicks = 0;
  main->button("B").onClick = [&] { ++clicks; };
  bool activated = false;
  dialog->onActivate = [&] { activated = true; };
  // Runs while the dialog is open. The click on the main window is dropped, not kept for later, as
  // the final count of 1 shows.
  fake.onModal("Dialog", [&](FakeWindow& shown) {
    EXPECT_TRUE(shown.visible());
    fake.window("Main").control<FakeButton>("B").click();
    EXPECT_EQ(clicks, 0);
  });
  fake.setUserSession([&] {
    dialog->showModal();
    // Reached only after showModal() has returned, when the main window takes clicks again.
    fake.window("Main").control<FakeButton>("B").click();
  });
  fake.run(*main);
  EXPECT_TRUE(activated);
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(clicks, 1);
  // Centred on the 1024 x 768 screen with its frame.
  EXPECT_EQ(main->outerBounds(), (Rect{458, 320, 108, 127}));
}

TEST_F(FakePlatformTest, HeldArrowRepeatsUntilReleased) {
  WindowDesign design{.name = "Main"};
  design.controls = {{.kind = ControlKind::UpDown, .name = "U"}};
  auto window = fake.createWindow(design);
  window->show();
  int arrows = 0, releases = 0;
  window->upDown("U").onArrow = [&](ArrowDirection) { ++arrows; };
  window->upDown("U").onRelease = [&] { ++releases; };
  auto& arrowsControl = fake.window("Main").control<FakeUpDownArrows>("U");
  arrowsControl.press(ArrowDirection::Up);
  // Four arrows come in this time: one at the press, one when the delay ends and one after each of
  // the two intervals.
  fake.advance(ArrowRepeat::kDelayMs + 2 * ArrowRepeat::kIntervalMs);
  arrowsControl.release();
  fake.advance(1000);
  EXPECT_EQ(arrows, 4);
  EXPECT_EQ(releases, 1);
}

// The desktop takes what the program's own BMP reader takes, as on the real backends: a file
// that only begins as a bitmap is refused as well.
TEST_F(FakePlatformTest, WallpaperCallKeepsTheBytesOfThatMomentAndRefusesNoBitmap) {
  pictures.write("a.bmp", testing::smallBmp("first"));
  fake.setWallpaper("a.bmp", WallpaperFit::Desktop);
  pictures.write("a.bmp", "BMsecond");
  EXPECT_THROW(fake.setWallpaper("a.bmp", WallpaperFit::Desktop), UnshowablePictureError);
  EXPECT_THROW(fake.setWallpaper("missing.bmp", WallpaperFit::Desktop), UnshowablePictureError);
  // Stays pending through the next call, because a missing picture is reported ahead of the
  // desktop's own failure.
  fake.failWallpaper("The desktop refused the picture");
  pictures.write("a.bmp", testing::smallBmp("third"));
  EXPECT_THROW(fake.setWallpaper("missing.bmp", WallpaperFit::Desktop), UnshowablePictureError);
  // EXPECT_THROW with Error would not tell the two failures apart. Handlers are tried in order, so
  // the picture's error has to be caught before the general one.
  try {
    fake.setWallpaper("a.bmp", WallpaperFit::Desktop);
    ADD_FAILURE() << "the desktop's failure was not thrown";
  } catch (const UnshowablePictureError&) {
    ADD_FAILURE() << "the desktop's failure came as the picture's";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The desktop refused the picture");
  }
  // Refused calls are recorded too, all five of them. Entry 0 still holds the first bytes although
  // the file was rewritten twice since, and entry 2 has no content because its file was missing.
  ASSERT_EQ(fake.wallpapers().size(), 5u);
  EXPECT_EQ(fake.wallpapers()[0].content, testing::smallBmp("first"));
  EXPECT_FALSE(fake.wallpapers()[2].content.has_value());
}

// As a real view, the fake shows a change only once it is told of it, so a logic test sees
// a missing notice as a wrong line.
TEST_F(FakePlatformTest, CheckListShowsWhatItWasToldOf) {
  struct Lines : CheckListSource {
    std::vector<CheckListLine> all;
    int lineCount() const override { return static_cast<int>(all.size()); }
    std::string_view lineText(int i) const override { return all.at(i).text; }
    bool lineChecked(int i) const override { return all.at(i).checked; }
  } source;
  source.all = {{"a.bmp", false}, {"b.bmp", false}};
  WindowDesign design{.name = "Main"};
  design.controls = {{.kind = ControlKind::CheckList, .name = "L"}};
  auto window = fake.createWindow(design);
  window->show();
  // The list goes on reading this object after the call, so source is declared before window and
  // outlives it.
  window->checkList("L").setSource(source);
  auto& list = fake.window("Main").control<FakeCheckList>("L");
  list.select(1);

  source.all[0].checked = true;
  source.all.push_back({"c.bmp", true});
  EXPECT_EQ(list.lines(), (std::vector<CheckListLine>{{"a.bmp", false}, {"b.bmp", false}}));
  list.lineAppended();
  list.lineChanged(0);
  EXPECT_EQ(list.lines(), source.all);
  EXPECT_EQ(list.selectedIndex(), 1);

  source.all.push_back({"d.bmp", false});
  source.all.push_back({"e.bmp", false});
  // The list shows 3 lines and is told of one more, but the source now has 5, not 4.
  EXPECT_THROW(list.lineAppended(), std::logic_error);  // two lines came, one was told
  // A reset reads all lines anew and gives up the selection, since an index may no longer mean the
  // same line.
  list.linesReset();
  EXPECT_EQ(list.lines(), source.all);
  EXPECT_EQ(list.selectedIndex(), -1);
}

}  // namespace
}  // namespace murivane
