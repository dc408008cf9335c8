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
  QDir().mkpath(QString::fromStdString(path("home/Bilder")));
  QDir().mkpath(QString::fromStdString(path("home/.config")));
  QFile dirs(QString::fromStdString(path("home/.config/user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  dirs.close();
  launch({});
  expectWorkingIn(path("home/Bilder"));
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
