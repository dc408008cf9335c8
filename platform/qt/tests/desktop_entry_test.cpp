#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/qt/tests/program_fixture.h"

namespace murivane::qt::testing {
namespace {

// The menu's entry, started by the desktop's own launcher as a menu or a file manager does.
class DesktopEntryTest : public ProgramTest {
 protected:
  void launch(std::vector<std::string> files) {
    std::vector<std::string> argv{"gio", "launch", MURIVANE_DESKTOP_ENTRY};
    argv.insert(argv.end(), files.begin(), files.end());
    auto environment = programEnvironment();
    const std::string programFolder = QFileInfo(MURIVANE_PROGRAM).path().toStdString();
    environment["PATH"] = programFolder + ":" + std::getenv("PATH");
    program = std::make_unique<ChildProcess>(
        argv, ChildOptions{.environment = environment, .folder = "/"});
  }
  // The user's pictures folder, in the home folder, as xdg-user-dir names it.
  void picturesFolderIs(const std::string& name) {
    QDir().mkpath(QString::fromStdString(path("home/" + name)));
    QDir().mkpath(QString::fromStdString(path("home/.config")));
    QFile dirs(QString::fromStdString(path("home/.config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QByteArray::fromStdString("XDG_PICTURES_DIR=\"$HOME/" + name + "\"\n"));
  }
  // One of the entry's actions, run by the desktop's own launcher as a dock's menu runs it.
  void launchAction(const char* action) {
    auto environment = programEnvironment();
    environment["PATH"] =
        QFileInfo(MURIVANE_PROGRAM).path().toStdString() + ":" + std::getenv("PATH");
    EXPECT_EQ(runToEnd({"/usr/bin/python3", "-c",
                        "import sys, gi\n"
                        "gi.require_version('Gio', '2.0')\n"
                        "from gi.repository import Gio\n"
                        "entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                        "entry.launch_action(sys.argv[2], None)\n",
                        MURIVANE_DESKTOP_ENTRY, action},
                       environment),
              0)
        << "the launcher did not run " << action;
  }
  static std::string entryKey(const std::string& key) {
    QFile entry(MURIVANE_DESKTOP_ENTRY);
    if (!entry.open(QIODevice::ReadOnly)) return {};
    const QString prefix = QString::fromStdString(key + "=");
    for (const QString& line : QString::fromUtf8(entry.readAll()).split('\n'))
      if (line.startsWith(prefix)) return line.mid(prefix.size()).toStdString();
    return {};
  }
  // The program started where expected: its window came, and at Exit it wrote its list there.
  void expectWorkingIn(const std::string& folder) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const XWindowId window = mainWindow();
    ASSERT_NE(window, 0u) << "the entry did not start the program";
    // On X a dock matches the running window to its entry, and so to the entry's actions, by
    // the WM_CLASS the entry names.
    EXPECT_EQ(screen().findClient(entryKey("StartupWMClass"), kMainTitle), window)
        << "the window's WM_CLASS is not the entry's StartupWMClass";
    clickExit(window);
    EXPECT_TRUE(waitFor(
        [&] { return QFile::exists(QString::fromStdString(folder + "/Murivane.Dat")); }, 5000))
        << "the program did not work in " << folder;
  }
};

TEST_F(DesktopEntryTest, FromTheMenuItStartsOnThePicturesFolder) {
  picturesFolderIs("Bilder");
  launch({});
  expectWorkingIn(path("home/Bilder"));
}

// Where no tray shows the menu, a dock offers the entry's actions on the running program:
// they reach the program on the pictures folder.
TEST_F(DesktopEntryTest, ItsActionsReachTheProgramOnThePicturesFolder) {
  picturesFolderIs("Bilder");
  bmp("../home/Bilder/a-red.bmp", kRed);
  bmp("../home/Bilder/b-green.bmp", kGreen);
  save("../home/Bilder/Murivane.Dat", "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\n");
  save("../home/Bilder/Murivane.ini", "[General]\r\nInterval=30\r\nAuto=1\r\n");
  launch({});
  ASSERT_NE(trayIcon(), 0u);
  ASSERT_TRUE(rootBecomes(kGreen, 5000));
  launchAction("next");
  EXPECT_TRUE(rootBecomes(kRed, 5000)) << "Next Picture did not reach the program";
  launchAction("previous");
  EXPECT_TRUE(rootBecomes(kGreen, 5000)) << "Previous Picture did not reach the program";
  launchAction("exit");
  EXPECT_TRUE(waitFor([&] { return screen().trayIcon("murivane") == 0; }, 5000));
  EXPECT_TRUE(waitFor(
      [&] {
        return read("../home/Bilder/Murivane.ini") ==
               "[General]\r\nInterval=30\r\nAuto=1\r\nRandom=0\r\n";
      },
      5000))
      << "Exit did not end the program with its files written";
}

TEST_F(DesktopEntryTest, WithoutAPicturesFolderItStartsInTheHomeFolder) {
  launch({});
  expectWorkingIn(path("home"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("pictures/Murivane.Dat"))));
}

TEST_F(DesktopEntryTest, OpenWithOnAFolderStartsThere) {
  bmp("a.bmp", kRed);
  launch({path("pictures")});
  expectWorkingIn(path("pictures"));
  EXPECT_EQ(read("Murivane.Dat"), "a.bmp\r\nTrue\r\n");
}

}  // namespace
}  // namespace murivane::qt::testing
