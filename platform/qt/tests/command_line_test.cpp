/*
 * Runs the built program as a child process and checks its exit code, what it prints and which
 * files it leaves behind. The first test walks a table of argument lists, each with its expected
 * code and text, and starts every one with the display variables emptied. The second starts the
 * program on an X screen in one folder while naming another, and ends it through its window. Both
 * lean on the ProgramTest fixture for folders, pictures and the process.
 */
#include <QDir>
#include <fstream>
#include <sstream>

#include "platform/qt/tests/program_fixture.h"

namespace murivane::qt::testing {
namespace {

// A file that is missing and one that is empty both come back as "", since streaming from an
// unopened buffer inserts nothing.
std::string contentOf(const std::string& file) {
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// What the program answers without a display, and that it leaves the folder as it was.
struct Answer {
  std::vector<std::string> arguments;
  int exitCode;
  std::string output;  // on standard output, or standard error where exitCode is not 0
};

using ProgramCommandLineTest = ProgramTest;

TEST_F(ProgramCommandLineTest, HelpVersionAndMistakesNeedNoDisplayAndTouchNoFile) {
  bmp("a.bmp", kRed);
  const std::string usage =
      "Usage: murivane [FOLDER]\n"
      "       murivane --next|--previous|--exit [FOLDER]\n"
      "Changes the desktop wallpaper at an interval, through the pictures of FOLDER\n"
      "(the current folder when none is given), which also keeps the picture list\n"
      "Murivane.Dat and the settings Murivane.ini.\n\n"
      "With --next, --previous or --exit, the Murivane that runs on FOLDER shows the next\n"
      "picture, goes back to the one before, or ends (saving its files), as its tray\n"
      "menu's items do; nothing else is started.\n\n"
      "  --help     show this help and end\n"
      "  --version  show the version and end\n";
  for (const Answer& answer : std::vector<Answer>{
           {{"--version"}, 0, "murivane 1.1.0\n"},
           {{"--help"}, 0, usage},
           {{"--frobnicate"}, 2, usage},
           {{path("no-such")}, 1, "murivane: " + path("no-such") + ": no such folder\n"},
           {{picturePath("a.bmp")}, 1, "murivane: " + picturePath("a.bmp") + ": no such folder\n"},
       }) {
    // Both output files go before each run, so text left by the row before cannot pass for this
    // row's answer.
    SCOPED_TRACE(answer.arguments.front());
    const std::string out = path("out.txt"), err = path("err.txt");
    QFile::remove(QString::fromStdString(out));
    QFile::remove(QString::fromStdString(err));
    std::vector<std::string> argv{MURIVANE_PROGRAM};
    argv.insert(argv.end(), answer.arguments.begin(), answer.arguments.end());
    // No display of any kind: a plain terminal.
    ChildProcess child(argv, {.environment = {{"DISPLAY", ""},
                                              {"WAYLAND_DISPLAY", ""},
                                              {"QT_QPA_PLATFORM", ""},
                                              {"ASAN_OPTIONS", "detect_leaks=0"}},
                              .folder = path("pictures"),
                              .outputFile = out,
                              .errorFile = err});
    EXPECT_EQ(child.waitForExit(10000), answer.exitCode);
    // The exit code picks the stream: --frobnicate ends with 2, so the usage must be in err.txt
    // and out.txt must stay empty.
    EXPECT_EQ(contentOf(answer.exitCode == 0 ? out : err), answer.output);
    EXPECT_EQ(contentOf(answer.exitCode == 0 ? err : out), "");
    // The output files lie outside the pictures folder, so a list or settings file written by the
    // run would be the extra entry here.
    EXPECT_EQ(QDir(QString::fromStdString(path("pictures"))).entryList(QDir::Files),
              QStringList{"a.bmp"});
  }
}

// Started elsewhere with the folder named, the program works in that folder.
TEST_F(ProgramCommandLineTest, FolderArgumentIsWhereTheProgramWorks) {
  bmp("a.bmp", kRed);
  start({}, {path("pictures")}, path("home"));
  const XWindowId window = mainWindow();
  ASSERT_NE(window, 0u);
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
  // Read after the process has ended, because the list is written on the way out.
  EXPECT_EQ(read("Murivane.Dat"), "a.bmp\r\nTrue\r\n");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("home/Murivane.Dat"))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("home/Murivane.ini"))));
}

}  // namespace
}  // namespace murivane::qt::testing
