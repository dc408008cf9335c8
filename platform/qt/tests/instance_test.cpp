#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <csignal>
#include <utility>

#include "platform/qt/tests/program_fixture.h"

namespace murivane::qt::testing {
namespace {

const std::string kList = "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\n";

class ProgramInstanceTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    bmp("a-red.bmp", kRed);
    bmp("b-green.bmp", kGreen);
    save("Murivane.Dat", QByteArray::fromStdString(kList));
    save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
  }
  // Another start of the program, on `folder` (as an argument) from the home folder.
  std::unique_ptr<ChildProcess> startAnother(const std::string& folder) {
    std::map<std::string, std::string> environment = programEnvironment();
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{MURIVANE_PROGRAM, folder},
        ChildOptions{.environment = environment, .folder = path("home")});
  }
  // A start with a command on `folder`, from the home folder: its exit code and what it said
  // on standard error.
  std::pair<int, std::string> command(const std::string& option, const std::string& folder) {
    const std::string err = path("command-err.txt");
    QFile::remove(QString::fromStdString(err));
    ChildProcess child(
        {MURIVANE_PROGRAM, option, folder},
        {.environment = programEnvironment(), .folder = path("home"), .errorFile = err});
    const int exitCode = child.waitForExit(10000);
    QFile text(QString::fromStdString(err));
    text.open(QIODevice::ReadOnly);
    return {exitCode, text.readAll().toStdString()};
  }
  struct stat fileState(const std::string& name) {
    struct stat state {};
    stat(picturePath(name).c_str(), &state);
    return state;
  }
};

// The second start hands over: the first shows its window as a tray click would, the second
// ends at once and leaves the files alone; the first writes them once, at its close.
TEST_F(ProgramInstanceTest, SecondStartOnTheFolderShowsTheFirstAndEnds) {
  start();
  ASSERT_NE(trayIcon(), 0u);
  ASSERT_TRUE(rootBecomes(kGreen, 3000));
  const struct stat before = fileState("Murivane.ini");
  // The same folder through a link and a path of its own spelling.
  ASSERT_EQ(symlink(path("pictures").c_str(), path("link").c_str()), 0);
  auto second = startAnother(path("link") + "/../pictures/");
  EXPECT_EQ(second->waitForExit(10000), 0);
  const XWindowId window = mainWindow(3000);
  ASSERT_NE(window, 0u) << "the first instance did not show its window";
  EXPECT_TRUE(waitFor([&] { return desktop().trayIcon("murivane") == 0; }, 3000));
  const struct stat after = fileState("Murivane.ini");
  EXPECT_EQ(after.st_ino, before.st_ino) << "the second start replaced the settings";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_TRUE(program->running());

  auto third = startAnother(path("link"));
  EXPECT_EQ(third->waitForExit(10000), 0);
  EXPECT_EQ(desktop().findWindow(kMainTitle), window) << "one window, the first's";
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"), kList);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
}

// The menu's commands from the command line reach the instance in the tray: the next picture,
// the one before, and the end with both files written.
TEST_F(ProgramInstanceTest, NextPreviousAndExitFromTheCommandLineReachTheInstance) {
  start();
  ASSERT_NE(trayIcon(), 0u);
  ASSERT_TRUE(rootBecomes(kGreen, 3000));
  const struct stat before = fileState("Murivane.ini");
  EXPECT_EQ(command("--next", path("pictures")), std::pair(0, std::string()));
  EXPECT_TRUE(rootBecomes(kRed, 3000)) << "--next did not change the picture";
  EXPECT_EQ(command("--previous", path("pictures")), std::pair(0, std::string()));
  EXPECT_TRUE(rootBecomes(kGreen, 3000)) << "--previous did not go back";
  EXPECT_EQ(screen().findWindow(kMainTitle), 0u) << "a command showed the window";
  EXPECT_EQ(fileState("Murivane.ini").st_ino, before.st_ino) << "a command wrote the files";
  EXPECT_EQ(command("--exit", path("pictures")), std::pair(0, std::string()));
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"), kList);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");

  // None runs there now: nothing starts, and the start says so.
  EXPECT_EQ(command("--next", path("pictures")),
            std::pair(1, "murivane: " + path("pictures") + ": Murivane does not run there\n"));
  EXPECT_EQ(screen().findWindow(kMainTitle), 0u);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
}

// With the window shown and the About window open over it, --exit still ends the program as
// the window's Exit does, with both files written.
TEST_F(ProgramInstanceTest, ExitWhileTheAboutWindowIsOpenEndsTheProgram) {
  save("Murivane.ini", "[General]\r\nInterval=30\r\nAuto=0\r\n");
  start();
  const XWindowId window = mainWindow();
  ASSERT_NE(window, 0u);
  screen().click(window, 1, 152 + 26, 60 + 10);  // About
  ASSERT_TRUE(waitFor([&] { return screen().findWindow("About") != 0; }, 5000));
  EXPECT_EQ(command("--exit", path("pictures")), std::pair(0, std::string()));
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nAuto=0\r\nRandom=0\r\n");
}

// The socket is open to any program of the user's: a connection that says nothing, or
// something unknown, changes nothing.
TEST_F(ProgramInstanceTest, UnknownBytesOnTheSocketDoNothing) {
  start();
  ASSERT_NE(trayIcon(), 0u);
  ASSERT_TRUE(rootBecomes(kGreen, 3000));
  QStringList sockets =
      QDir(QString::fromStdString(path("run"))).entryList({"murivane-*.socket"}, QDir::System);
  ASSERT_EQ(sockets.size(), 1);
  for (const QByteArray& bytes : {QByteArray(), QByteArray("Z"), QByteArray("\0", 1),
                                  QByteArray("nX"), QByteArray(100000, 'Q')}) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path("run/")) + sockets.front());
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(bytes);
    socket.waitForBytesWritten(3000);
    socket.disconnectFromServer();
  }
  waitFor([] { return false; }, 1000);
  EXPECT_TRUE(program->running());
  EXPECT_TRUE(near(screen().background(), kGreen)) << "the picture changed";
  EXPECT_EQ(screen().findWindow(kMainTitle), 0u) << "the window came back";
  EXPECT_NE(screen().trayIcon("murivane"), 0u);
  // And it still listens.
  EXPECT_EQ(command("--next", path("pictures")).first, 0);
  EXPECT_TRUE(rootBecomes(kRed, 3000));
}

TEST_F(ProgramInstanceTest, OtherFoldersRunSideBySideAndAKilledInstanceIsTakenOver) {
  QDir(QString::fromStdString(path(""))).mkpath("other");
  auto other = startAnother(path("other"));
  start();
  ASSERT_NE(trayIcon(), 0u);
  waitFor([] { return false; }, 1000);
  EXPECT_TRUE(other->running()) << "the start on another folder ended";
  EXPECT_TRUE(program->running());

  // Killed, the first leaves its socket behind; the next start takes it over.
  kill(program->pid(), SIGKILL);
  program->waitForExit(5000);
  program.reset();
  start();
  EXPECT_NE(trayIcon(), 0u) << "the start after a killed instance did not run";
  EXPECT_TRUE(program->running());
  other->stop();
}

}  // namespace
}  // namespace murivane::qt::testing
