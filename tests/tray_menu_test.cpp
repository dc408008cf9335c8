/*
 * Drives the tray icon's menu of the wallpaper rotation through fakes of the desktop, the clock
 * and the message boxes. A test writes bitmaps and settings, starts the rotation, picks menu
 * entries by their path of texts and moves the fake clock, so no real time passes. What happened
 * is then read back from the recorded wallpaper calls, the menu's enabled and checked states, and
 * the files saved on closing. The first tick sets the second entry of the list, so expected
 * sequences begin with B.bmp. Tests that need the program's own ending run inside runWholeProgram;
 * the others call the form's handlers directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/main_window_fixture.h"
#include "support/small_bmp.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Kind = MenuItem::Kind;

// In milliseconds of the fake clock; it must match the Interval=5 (seconds) that SetUp writes, or
// the tests that stop one step before a tick lose their meaning.
constexpr std::uint64_t kInterval = 5000;

// The rotation running in the tray over the bitmaps A.bmp ... (list order, 5 s), its menu at
// hand.
struct TrayMenuTest : testing::MainWindowTest {
  // The settings must be on disk before a form is created, so the form itself is left to
  // startRotation or to the test.
  void SetUp() override { writeSettings("[General]\r\nInterval=5\r\n"); }
  void bitmaps(std::initializer_list<const char*> names) {
    for (const char* name : names) pictures.write(name, testing::smallBmp(name));
  }
  // Starts the rotation and lets the first tick come (which shows the second entry).
  void startRotation() {
    // An existing form is used again, so a test can stop the rotation and start it a second time
    // on the same window; after form.reset() a new form reads the settings afresh.
    if (!form) create().FormActivate();
    startButton().click();
    fake.advance(10);
  }
  FakeTrayIcon& tray() { return fake.trayIcon(); }
  // Looks the path up anew on each call, so a check after a choice sees the menu as it is then. A
  // wrong path throws and fails the test instead of dereferencing null.
  const MenuItem& item(std::initializer_list<std::string_view> path) {
    const MenuItem* found = tray().menuItem(path);
    if (!found) throw std::logic_error("no such menu item");
    return *found;
  }
  // One entry for each wallpaper call in call order, repeats included, so it lines up with
  // wallpaperFiles().
  std::vector<WallpaperFit> fits() const {
    std::vector<WallpaperFit> all;
    for (const WallpaperCall& call : fake.wallpapers()) all.push_back(call.fit);
    return all;
  }
};

TEST_F(TrayMenuTest, MenuHasTheItemsInOrderWithTheirStates) {
  bitmaps({"A.bmp", "B.bmp"});
  startRotation();
  // Kind and text are compared as pairs in one list, so a missing, extra or misplaced item fails
  // as well as a wrong text.
  std::vector<std::pair<Kind, std::string>> shape;
  for (const MenuItem& i : tray().menu()) shape.emplace_back(i.kind, i.text);
  EXPECT_THAT(shape, ElementsAre(std::pair{Kind::Command, std::string("Next Picture")},
                                 std::pair{Kind::Command, std::string("Previous Picture")},
                                 std::pair{Kind::Command, std::string("Show Window")},
                                 std::pair{Kind::Submenu, std::string("Fit")},
                                 std::pair{Kind::Check, std::string("Start at Login")},
                                 std::pair{Kind::Separator, std::string()},
                                 std::pair{Kind::Command, std::string("Exit")}));
  EXPECT_FALSE(item({"Previous Picture"}).enabled);  // one picture shown so far
  EXPECT_FALSE(item({"Start at Login"}).checked);
  std::vector<std::string> fitTexts;
  for (const MenuItem& i : item({"Fit"}).items) {
    EXPECT_EQ(i.kind, Kind::Radio);
    // The settings hold no Fit key here, so the desktop's own placement is the one ticked and the
    // other five are not.
    EXPECT_EQ(i.checked, i.text == "As the Desktop Has It") << i.text;
    fitTexts.push_back(i.text);
  }
  EXPECT_THAT(fitTexts,
              ElementsAre("As the Desktop Has It", "Fill", "Fit", "Stretch", "Center", "Tile"));
}

TEST_F(TrayMenuTest, NextPictureTicksNowAndTheIntervalStartsAgain) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp", "D.bmp"});
  startRotation();
  // Leaves 2000 ms of the running interval. If the choice did not restart it, D.bmp would already
  // come 2000 ms later and the count after kInterval - 1 would be 3, not 2.
  fake.advance(3000);
  tray().choose({"Next Picture"});
  EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "C.bmp"));
  EXPECT_EQ(tray().tooltip(), "C.bmp");
  fake.advance(kInterval - 1);
  EXPECT_EQ(fake.wallpapers().size(), 2u);
  fake.advance(1);
  EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "C.bmp", "D.bmp"));
  EXPECT_TRUE(tray().visible());  // the rotation runs on in the tray
}

TEST_F(TrayMenuTest, PreviousPictureGoesBackAndTheRotationGoesOnWhereItWas) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp", "D.bmp", "E.bmp"});
  startRotation();              // B
  fake.advance(2 * kInterval);  // C, D
  EXPECT_TRUE(item({"Previous Picture"}).enabled);
  tray().choose({"Previous Picture"});
  EXPECT_EQ(wallpaperFiles().back(), "C.bmp");
  EXPECT_EQ(tray().tooltip(), "C.bmp");
  // The next tick is now 1000 ms away; the second step back must push it out to a full interval
  // again.
  fake.advance(kInterval - 1000);
  tray().choose({"Previous Picture"});
  EXPECT_EQ(wallpaperFiles().back(), "B.bmp");
  EXPECT_FALSE(item({"Previous Picture"}).enabled);
  // B was the first picture shown, so nothing lies before it, and the fake refuses to choose a
  // disabled item.
  EXPECT_THROW(tray().choose({"Previous Picture"}), std::logic_error);
  // The picture gets its whole interval; then the rotation goes on after D.
  fake.advance(kInterval - 1);
  EXPECT_EQ(wallpaperFiles().back(), "B.bmp");
  fake.advance(1);
  EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "C.bmp", "D.bmp", "C.bmp", "B.bmp", "E.bmp"));
  // Back from E again goes to D, the picture shown before it.
  tray().choose({"Previous Picture"});
  EXPECT_EQ(wallpaperFiles().back(), "D.bmp");
}

TEST_F(TrayMenuTest, PreviousPictureReachesBackFiftyPictures) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp"});
  startRotation();
  fake.advance(59 * kInterval);  // 60 pictures shown
  // Fifty steps back from the 60th picture end at the 10th. The first shown has index 1, the 10th
  // index 1 + 9 = 10, and 10 % 3 = 1 gives B.bmp.
  for (int i = 0; i < 50; ++i) tray().choose({"Previous Picture"});
  EXPECT_FALSE(item({"Previous Picture"}).enabled);
  // Sixty shown in list order from B: the 10th of them is the oldest kept.
  EXPECT_EQ(wallpaperFiles().back(), std::string(1, "ABC"[(1 + 9) % 3]) + ".bmp");
}

TEST_F(TrayMenuTest, ShowWindowIsTheClickOnTheIcon) {
  bitmaps({"A.bmp", "B.bmp"});
  startRotation();
  tray().choose({"Show Window"});
  EXPECT_TRUE(window().visible());
  EXPECT_FALSE(tray().visible());
  // Three intervals without a second call show that bringing the window back stops the rotation,
  // not just hides the icon.
  fake.advance(3 * kInterval);
  EXPECT_EQ(fake.wallpapers().size(), 1u);
}

// Where no tray shows the menu, the shown window offers it: from the start-up on, and with
// what cannot be done while the window is shown disabled.
TEST_F(TrayMenuTest, NextPictureAndShowWindowAreEnabledOnlyWhenTheyCanAct) {
  bitmaps({"A.bmp", "B.bmp"});
  // Set before the form exists, so that the item is already ticked in the menu offered at
  // start-up.
  fake.session().loginStartFolder = pictures.str();
  create().FormActivate();
  // The steps build on each other: each act starts from the state the one before left, so their
  // order matters.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool next, showWindow;
  };
  const Step steps[] = {
      {"the window at start-up", [] {}, false, false},
      {"Start, before the first tick", [&] { startButton().click(); }, true, false},
      {"the rotation in the tray", [&] { fake.advance(10); }, true, true},
      {"the window back", [&] { tray().click(); }, false, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(item({"Next Picture"}).enabled, step.next) << step.what;
    EXPECT_EQ(item({"Show Window"}).enabled, step.showWindow) << step.what;
    EXPECT_TRUE(item({"Start at Login"}).checked) << step.what;
  }
}

TEST_F(TrayMenuTest, WithoutATrayTheShownWindowsMenuSetsFitAndStartAtLogin) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp"});
  runWholeProgram([&] {
    // Has to be set before Start is clicked, since the rotation then looks for a tray to go to.
    tray().noTray = true;
    startButton().click();
    fake.advance(10);  // B
    tray().click();    // the stand-in restored: the rotation stops
    // With the rotation stopped the item is disabled, and choosing it throws.
    EXPECT_THROW(tray().choose({"Next Picture"}), std::logic_error);
    tray().choose({"Fit", "Fill"});
    // The new placement is applied at once to the picture already set, even with the rotation
    // stopped: the same file again, not the next one.
    EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "B.bmp"));
    EXPECT_THAT(fits(), ElementsAre(WallpaperFit::Desktop, WallpaperFit::Fill));
    tray().choose({"Start at Login"});
    EXPECT_EQ(fake.session().loginStartFolder, pictures.str());
    fake.advance(3 * kInterval);
    EXPECT_EQ(fake.wallpapers().size(), 2u);  // still stopped
    EXPECT_TRUE(window().visible());
    tray().choose({"Exit"});
  });
  EXPECT_THAT(pictures.read("Murivane.ini"), HasSubstr("Fit=Fill\r\n"));
  EXPECT_FALSE(fake.running());
}

TEST_F(TrayMenuTest, ExitClosesTheWindowAndSavesBothFiles) {
  bitmaps({"A.bmp", "B.bmp"});
  runWholeProgram([&] {
    startButton().click();
    fake.advance(10);
    tray().choose({"Exit"});
  });
  EXPECT_EQ(pictures.read("Murivane.Dat"), "A.bmp\r\nTrue\r\nB.bmp\r\nTrue\r\n");
  // Random and Auto are added with their values, but no Fit key is written while the desktop's own
  // placement is in force.
  EXPECT_EQ(pictures.read("Murivane.ini"), "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=0\r\n");
  EXPECT_FALSE(fake.running());
}

TEST_F(TrayMenuTest, FitSetsTheCurrentPictureAgainAndIsKeptInTheSettings) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp"});
  startRotation();
  tray().choose({"Fit", "Stretch"});
  EXPECT_THAT(wallpaperFiles(), ElementsAre("B.bmp", "B.bmp"));
  EXPECT_THAT(fits(), ElementsAre(WallpaperFit::Desktop, WallpaperFit::Stretch));
  EXPECT_TRUE(item({"Fit", "Stretch"}).checked);
  EXPECT_FALSE(item({"Fit", "As the Desktop Has It"}).checked);
  tray().choose({"Fit", "Stretch"});  // no change, no new set
  EXPECT_EQ(fake.wallpapers().size(), 2u);
  // The next tick must carry the chosen placement too, not just the repeated call.
  fake.advance(kInterval);
  EXPECT_EQ(fits().back(), WallpaperFit::Stretch);
  form->FormClose();
  EXPECT_THAT(pictures.read("Murivane.ini"), HasSubstr("Auto=0\r\nFit=Stretch\r\n"));
}

TEST_F(TrayMenuTest, FitKeyIsReadAndTheDesktopsOwnRemovesIt) {
  bitmaps({"A.bmp", "B.bmp"});
  struct Case {
    const char* stored;
    WallpaperFit read;
  };
  // The names match whatever their case and with blanks around them ("center", " Tile "); an
  // unknown one such as "Zoom" reads as the desktop's own.
  for (const Case& c : {Case{"Fill", WallpaperFit::Fill}, Case{"Fit", WallpaperFit::Fit},
                        Case{"Stretch", WallpaperFit::Stretch},
                        Case{"center", WallpaperFit::Center}, Case{" Tile ", WallpaperFit::Tile},
                        Case{"Zoom", WallpaperFit::Desktop}, Case{"", WallpaperFit::Desktop}}) {
    writeSettings(std::string("[General]\r\nInterval=5\r\nFit=") + c.stored + "\r\nAuto=0\r\n");
    form.reset();
    // The fake keeps its calls across the cases, so the count is taken relative to this one.
    const std::size_t before = fake.wallpapers().size();
    startRotation();
    ASSERT_EQ(fake.wallpapers().size(), before + 1);
    EXPECT_EQ(fits().back(), c.read) << c.stored;
    tray().choose({"Fit", "As the Desktop Has It"});
    form->FormClose();
    // A placement goes from the file; text the program does not know stays as it was.
    const bool known = c.read != WallpaperFit::Desktop;
    // Auto was in the file and keeps its place, while the missing Random goes after it; without a
    // stored Auto the order is Random, then Auto.
    EXPECT_EQ(pictures.read("Murivane.ini"),
              std::string("[General]\r\nInterval=5\r\n") +
                  (known ? "" : "Fit=" + std::string(c.stored) + "\r\n") + "Auto=0\r\nRandom=0\r\n")
        << c.stored;
  }
}

TEST_F(TrayMenuTest, StartAtLoginTicksForThisFolderAndMovesFromAnother) {
  bitmaps({"A.bmp", "B.bmp"});
  fake.session().loginStartFolder = "/elsewhere";
  startRotation();
  EXPECT_FALSE(item({"Start at Login"}).checked);
  // An entry for another folder counts as unticked, so the first choice points it here; only the
  // second one removes it.
  tray().choose({"Start at Login"});
  EXPECT_EQ(fake.session().loginStartFolder, pictures.str());
  EXPECT_TRUE(item({"Start at Login"}).checked);
  tray().choose({"Start at Login"});
  EXPECT_EQ(fake.session().loginStartFolder, std::nullopt);
  EXPECT_FALSE(item({"Start at Login"}).checked);

  // Shown as the entry is when the rotation starts.
  tray().click();
  // Changed behind the program's back while the rotation is stopped; the next start must read the
  // entry again rather than trust the earlier untick.
  fake.session().loginStartFolder = pictures.str();
  startRotation();
  EXPECT_TRUE(item({"Start at Login"}).checked);
}

TEST_F(TrayMenuTest, StartAtLoginFailureIsReportedAndTheTickShowsTheEntry) {
  bitmaps({"A.bmp", "B.bmp"});
  startRotation();
  fake.session().loginStartFailure = "Cannot write /home/u/.config/autostart/murivane.desktop";
  tray().choose({"Start at Login"});
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], "Cannot write /home/u/.config/autostart/murivane.desktop.");
  // The tick follows the entry as it really is, not the choice the user made, so it stays off when
  // writing fails.
  EXPECT_FALSE(item({"Start at Login"}).checked);
  EXPECT_TRUE(tray().visible());
}

// While a tick's report is open, the menu sets no wallpaper, and the rotation stopped from
// the tray meanwhile stays stopped.
TEST_F(TrayMenuTest, NoWallpaperFromTheMenuWhileATicksReportIsOpen) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp"});
  startRotation();
  // A second picture gives Previous Picture something to go back to; otherwise it would be
  // disabled and choosing it would throw inside the callback.
  fake.advance(kInterval);  // C
  fake.failWallpaper("The desktop is busy");
  // Runs while the report box is open, so these choices arrive nested inside the tick that failed.
  fake.onMessageBox([&] {
    const std::size_t calls = fake.wallpapers().size();
    tray().choose({"Next Picture"});
    tray().choose({"Previous Picture"});
    EXPECT_EQ(fake.wallpapers().size(), calls);
    tray().choose({"Show Window"});
  });
  tray().choose({"Next Picture"});
  EXPECT_EQ(boxTexts().size(), 1u);
  fake.failWallpaper(std::nullopt);
  fake.advance(3 * kInterval);
  EXPECT_TRUE(window().visible());
  // B, C and the one refused attempt: nothing came from the nested choices or from the three
  // intervals after them.
  EXPECT_EQ(wallpaperFiles().size(), 3u);
}

// A failure the desktop reports after its tick (its tools run in the background) is shown
// once; the rotation goes on, or stays stopped where it was stopped.
TEST_F(TrayMenuTest, DesktopFailureAfterTheTickIsReportedAndTheRotationKeepsItsState) {
  bitmaps({"A.bmp", "B.bmp"});
  startRotation();
  // Delivered outside any tick, as a background tool's late result would be. The report adds the
  // closing full stop.
  fake.onWallpaperFailure(Error("Cannot set the wallpaper: gsettings did not finish"));
  EXPECT_EQ(boxTexts(),
            std::vector<std::string>{"Cannot set the wallpaper: gsettings did not finish."});
  fake.advance(kInterval);
  EXPECT_EQ(fake.wallpapers().size(), 2u);
  tray().click();
  // With the rotation stopped the failure must still be reported, but must not set it going again:
  // the count stays at B and A.
  fake.onWallpaperFailure(Error("Cannot set the wallpaper: gsettings failed (exit status 1)"));
  EXPECT_EQ(boxTexts().size(), 2u);
  fake.advance(3 * kInterval);
  EXPECT_EQ(fake.wallpapers().size(), 2u);
  EXPECT_TRUE(window().visible());
}

}  // namespace
}  // namespace murivane
