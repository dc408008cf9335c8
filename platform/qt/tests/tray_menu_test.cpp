#include <QDir>
#include <QFile>

#include "platform/qt/tests/program_fixture.h"

namespace murivane::qt::testing {
namespace {

// The rotation running in the tray of an XEmbed host (trayer), red, green, blue at 30 s, so
// that nothing but the menu changes the picture while a test looks.
class XEmbedTrayMenuTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    bmp("a-red.bmp", kRed);
    bmp("b-green.bmp", kGreen);
    bmp("c-blue.bmp", kBlue);
    save("Murivane.Dat", "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\nc-blue.bmp\r\nTrue\r\n");
    save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
    start();
    icon = trayIcon();
    ASSERT_NE(icon, 0u) << "no tray icon after Auto Start";
    ASSERT_TRUE(rootBecomes(kGreen, 3000));
    ASSERT_TRUE(waitFor([&] { return desktop().findWindow(kMainTitle) == 0; }, 3000));
  }
  // The window hidden after the first tick, and the icon settled in the tray.
  void settle() {
    ASSERT_TRUE(waitFor([&] { return desktop().findWindow(kMainTitle) == 0; }, 3000));
    waitFor([] { return false; }, 500);
  }
  // Opens the menu and chooses the item `down` steps from the top (negative: from the end).
  void choose(int down) {
    desktop().click(icon, 3);
    waitFor([] { return false; }, 500);  // the menu maps
    std::vector<std::string> steps(std::abs(down), down > 0 ? "Down" : "Up");
    steps.push_back("Return");
    keys(steps);
  }

  XWindowId icon = 0;
};

// A right click (press and release) opens the menu: it no longer stops the rotation nor ends
// the program; left clicks keep their meaning.
TEST_F(XEmbedTrayMenuTest, RightClickOpensTheMenuAndNextPictureComesAtOnce) {
  desktop().click(icon, 3);
  waitFor([] { return false; }, 1000);
  EXPECT_TRUE(program->running()) << "the right click ended the program";
  EXPECT_NE(desktop().trayIcon("murivane"), 0u) << "the right click removed the icon";
  EXPECT_EQ(desktop().findWindow(kMainTitle), 0u) << "the right click showed the window";
  keys({"Escape"});
  choose(1);  // Next Picture
  EXPECT_TRUE(rootBecomes(kBlue, 3000)) << "Next Picture did not come at once";
  EXPECT_NE(desktop().trayIcon("murivane"), 0u);

  desktop().click(icon, 1);
  const XWindowId window = mainWindow(3000);
  ASSERT_NE(window, 0u) << "the left click did not bring the window back";
  EXPECT_TRUE(waitFor([&] { return desktop().trayIcon("murivane") == 0; }, 3000));
  EXPECT_TRUE(program->running());
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
}

// After Next Picture, the Fit submenu's radio items reach the settings file, the picture set
// again in place, and Previous Picture, enabled now, goes back.
TEST_F(XEmbedTrayMenuTest, AFitChoiceIsSavedAndPreviousPictureGoesBack) {
  choose(1);  // Next Picture
  ASSERT_TRUE(rootBecomes(kBlue, 3000));
  settle();
  desktop().click(icon, 3);
  waitFor([] { return false; }, 500);
  // Fit (past the enabled Previous Picture), its submenu, then its sixth item: Tile.
  keys({"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Return"});
  settle();
  EXPECT_TRUE(rootBecomes(kBlue, 1000)) << "the Fit choice changed the picture";
  choose(2);  // Previous Picture
  EXPECT_TRUE(rootBecomes(kGreen, 3000)) << "Previous Picture did not go back";
  settle();
  choose(-1);  // Exit
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\nFit=Tile\r\n");
}

TEST_F(XEmbedTrayMenuTest, ShowWindowAndExitFromTheMenu) {
  choose(2);  // Show Window (keys pass over the disabled Previous Picture)
  const XWindowId window = mainWindow(3000);
  ASSERT_NE(window, 0u) << "Show Window did not bring the window back";
  EXPECT_TRUE(waitFor([&] { return desktop().trayIcon("murivane") == 0; }, 3000));
  // Where a tray shows the menu, the window has none of its own.
  const auto windows = desktop().topLevelWindows("murivane");
  desktop().click(window, 3, 60, 100);
  waitFor([] { return false; }, 700);
  EXPECT_EQ(desktop().topLevelWindows("murivane"), windows) << "a right click opened a menu";

  desktop().click(window, 1, 152 + 26, 4 + 10);  // Start again
  icon = trayIcon();
  ASSERT_NE(icon, 0u);
  ASSERT_TRUE(rootBecomes(kBlue, 3000));
  settle();
  choose(-1);  // Exit
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"),
            "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\nc-blue.bmp\r\nTrue\r\n");
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
}

// Ticked, the session's autostart entry names the folder, and the desktop's own launcher
// starts the program there from it, whatever the folder's name holds; unticked, it goes.
TEST_F(XEmbedTrayMenuTest, StartAtLoginEntryStartsTheProgramOnTheFolder) {
  choose(-1);  // Exit: this test's program runs in a folder of its own
  ASSERT_EQ(program->waitForExit(10000), 0);
  const std::string odd = path("odd $HOME \"q\" %f `x` \\n;'");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(odd)));
  for (const char* name :
       {"Murivane.Dat", "Murivane.ini", "a-red.bmp", "b-green.bmp", "c-blue.bmp"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(picturePath(name)),
                            QString::fromStdString(odd + "/" + name)));
  start({}, {odd}, path("home"));
  icon = trayIcon();
  ASSERT_NE(icon, 0u);
  settle();
  const std::string entry = path("home/.config/autostart/murivane.desktop");
  choose(4);  // Start at Login (keys pass over the disabled Previous Picture)
  ASSERT_TRUE(waitFor([&] { return QFile::exists(QString::fromStdString(entry)); }, 3000))
      << "no autostart entry";
  choose(-1);
  ASSERT_EQ(program->waitForExit(10000), 0);
  QFile::remove(QString::fromStdString(odd + "/Murivane.Dat"));

  auto environment = programEnvironment();
  program = std::make_unique<ChildProcess>(
      std::vector<std::string>{"gio", "launch", entry},
      ChildOptions{.environment = environment, .folder = path("home")});
  icon = trayIcon();
  ASSERT_NE(icon, 0u) << "the entry did not start the program on the folder (Auto Start)";
  settle();
  choose(4);  // unticked: the entry goes
  EXPECT_TRUE(waitFor([&] { return !QFile::exists(QString::fromStdString(entry)); }, 3000));
  choose(-1);
  waitFor([&] { return QFile::exists(QString::fromStdString(odd + "/Murivane.Dat")); }, 5000);
  QFile list(QString::fromStdString(odd + "/Murivane.Dat"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << "the program did not work in the folder";
  EXPECT_EQ(list.readAll().toStdString(),
            "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\nc-blue.bmp\r\nTrue\r\n");
}

}  // namespace
}  // namespace murivane::qt::testing
