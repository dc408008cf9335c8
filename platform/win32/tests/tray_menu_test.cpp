// The tray icon's menu of Murivane.exe, opened with the right button or the menu key and
// worked with the keyboard as the driver cannot read another process's menu under wine: its
// items in order (Next Picture, Previous Picture, Show Window, Fit, Start at Login, Exit)
// reached with the arrow keys, the separator passed over.
#include "platform/win32/tests/wine_fixture.h"

namespace murivane::win32::testing {
namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

class TrayIconMenuTest : public WineTest {
 protected:
  // Auto Start over three pictures at a long interval, so that only the menu changes the
  // wallpaper: the first tick sets b-green.bmp.
  void startInTheTray() {
    bmp("a-red.bmp", kRed);
    bmp("b-green.bmp", kGreen);
    bmp("c-blue.bmp", kBlue);
    save("Murivane.Dat", "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\nc-blue.bmp\r\nTrue\r\n");
    save("Murivane.ini", "[General]\r\nInterval=3600\r\nRandom=0\r\nAuto=1\r\n");
    startProgram();
    ASSERT_TRUE(wallpaperIs("b-green.bmp"));
    ASSERT_TRUE(waitFor([&] { return state(kMain) == "hidden" && ask({"tray"}) == "1"; }, 10000));
  }
  bool wallpaperIs(const std::string& name) {
    return waitFor([&] { return ask({"wallpaper"}) == windowsPath(picture(name)); }, 10000);
  }
  bool menuOpen(bool open) {
    return waitFor([&] { return (ask({"menus"}) != "0") == open; }, 5000);
  }
  // A right click on the icon, then the item `place` (from 1) chosen with the keys.
  void choose(int place, std::vector<std::string> submenuKeys = {}) {
    ask({"tray-click", "right"});
    ASSERT_TRUE(menuOpen(true));
    std::vector<std::string> keys{"menu-keys"};
    keys.insert(keys.end(), static_cast<std::size_t>(place), "down");
    keys.insert(keys.end(), submenuKeys.begin(), submenuKeys.end());
    keys.push_back("return");
    ask(keys);
    ASSERT_TRUE(menuOpen(false));
  }
  // The picture folder as the program names it: its full path, no separator at the end.
  std::string pictureFolder() const { return windowsPath(picture("").parent_path()); }
  // The choice is made once the menu has closed: the entry is waited for.
  bool loginEntryIs(const std::string& wanted) {
    return waitFor([&] { return ask({"login-entry"}) == wanted; }, 5000);
  }
  std::string loginEntryForThisFolder() const {
    return "\"" + windowsPath(MURIVANE_WIN32_PROGRAM) + "\" \"" + pictureFolder() + "\"";
  }
};

TEST_F(TrayIconMenuTest, EveryItemDoesItsWorkAndTheRotationGoesOnMeanwhile) {
  startInTheTray();
  choose(1);  // Next Picture
  EXPECT_TRUE(wallpaperIs("c-blue.bmp"));
  choose(2);  // Previous Picture
  EXPECT_TRUE(wallpaperIs("b-green.bmp"));
  EXPECT_EQ(state(kMain), "hidden");

  // The menu key on the icon opens the same menu; "Tile", the last placement in "Fit".
  ask({"tray-menu-key"});
  ASSERT_TRUE(menuOpen(true));
  ask({"menu-keys", "down", "down", "down", "down", "right", "down", "down", "down", "down", "down",
       "return"});
  ASSERT_TRUE(menuOpen(false));

  EXPECT_EQ(ask({"login-entry"}), "(none)");
  choose(5);  // Start at Login
  EXPECT_TRUE(loginEntryIs(loginEntryForThisFolder())) << ask({"login-entry"});

  // A click elsewhere closes the menu, as the system's own tray menus do, and chooses nothing.
  ask({"tray-click", "right"});
  ASSERT_TRUE(menuOpen(true));
  ask({"click-at", "200", "200"});
  EXPECT_TRUE(menuOpen(false));
  EXPECT_EQ(state(kMain), "hidden");

  choose(3);  // Show Window
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 5000));
  EXPECT_TRUE(waitFor([&] { return ask({"tray"}) == "0"; }, 5000));
  click(kMain, mainControl(kStartButton));  // Start again, into the tray
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "hidden" && ask({"tray"}) == "1"; }, 10000));

  choose(6);  // Exit, past the separator
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_NE(read("Murivane.ini").find("Fit=Tile\r\n"), std::string::npos) << read("Murivane.ini");
  EXPECT_TRUE(reports().empty());
}

TEST_F(TrayIconMenuTest, StartAtLoginIsTickedForThisFolderAndUntickingRemovesIt) {
  // Written for the same folder in other letters, by another copy of the program.
  std::string folder = pictureFolder();
  for (char& c : folder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ask({"set-login-entry", "\"C:\\Programs\\Murivane.exe\" \"" + folder + "\""});
  startInTheTray();
  choose(5);
  EXPECT_TRUE(loginEntryIs("(none)")) << ask({"login-entry"});
  choose(5);
  EXPECT_TRUE(loginEntryIs(loginEntryForThisFolder())) << ask({"login-entry"});
}

}  // namespace
}  // namespace murivane::win32::testing
