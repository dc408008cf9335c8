#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"

#include "support/main_window_fixture.h"
#include "support/small_bmp.h"

namespace murivane::testing {
namespace {

using InstanceTest = MainWindowTest;

// A start with a command (--next, --previous, --exit), as the entry points run it: the folder
// it names or the picture folder as the current one, the instances of the test's session.
struct CommandStart {
  std::optional<int> exitCode;
  std::string out, err;
};
CommandStart startWith(FakeSession& session, std::vector<std::string> arguments,
                       const std::string& current) {
  CommandStart start;
  std::string folder = current;
  const CommandLineHost host{
      .show = [&](const std::string& text,
                  bool isError) { (isError ? start.err : start.out) += text; },
      .enterFolder =
          [&](const std::string& name) {
            if (!std::filesystem::is_directory(name)) return false;
            folder = name;
            return true;
          },
      .tellInstance = [&](InstanceCommand command) { return session.tell(folder, command); },
      .currentFolder = [&] { return folder; },
  };
  start.exitCode = handleCommandLine(arguments, CommandLineStyle::Posix, host);
  return start;
}

struct InstanceCommandTest : InstanceTest {
  CommandStart start(std::vector<std::string> arguments) {
    return startWith(fake.session(), std::move(arguments), pictures.str());
  }
  void bitmaps(std::initializer_list<const char*> names) {
    for (const char* name : names) pictures.write(name, testing::smallBmp(name));
  }
};

// The running instance does what its tray menu's items do, the starts with the commands end
// at once with 0 and say nothing; an Exit saves both files, once.
TEST_F(InstanceCommandTest, NextPreviousAndExitReachTheInstanceInTheTray) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp", "D.bmp"});
  writeSettings("[General]\r\nInterval=5\r\nAuto=1\r\n");
  runWholeProgram([&] {
    fake.advance(20);  // B
    for (const auto& [option, shown] : std::vector<std::pair<std::string, std::string>>{
             {"--next", "C.bmp"}, {"--next", "D.bmp"}, {"--previous", "C.bmp"}}) {
      SCOPED_TRACE(option);
      const CommandStart command = start({option, pictures.str()});
      EXPECT_EQ(command.exitCode, 0);
      EXPECT_EQ(command.out + command.err, "");
      EXPECT_EQ(wallpaperFiles().back(), shown);
      EXPECT_EQ(fake.trayIcon().tooltip(), shown);
    }
    EXPECT_FALSE(window().visible());
    EXPECT_EQ(start({"--exit"}).exitCode, 0);  // the current folder's instance
  });
  EXPECT_FALSE(fake.running());
  EXPECT_THAT(wallpaperFiles(), ::testing::ElementsAre("B.bmp", "C.bmp", "D.bmp", "C.bmp"));
  EXPECT_EQ(pictures.read("Murivane.Dat"),
            "A.bmp\r\nTrue\r\nB.bmp\r\nTrue\r\nC.bmp\r\nTrue\r\nD.bmp\r\nTrue\r\n");
  EXPECT_EQ(pictures.read("Murivane.ini"), "[General]\r\nInterval=5\r\nAuto=1\r\nRandom=0\r\n");
  EXPECT_TRUE(fake.messageBoxes().empty());
}

// With the window shown the rotation is stopped and the menu out of reach: Next and Previous
// change nothing; Exit is the window's own Exit.
TEST_F(InstanceCommandTest, WhileTheWindowIsShownOnlyExitActs) {
  bitmaps({"A.bmp", "B.bmp", "C.bmp"});
  writeSettings("[General]\r\nInterval=5\r\nAuto=1\r\n");
  runWholeProgram([&] {
    fake.advance(5020);  // B, C
    fake.trayIcon().click();
    ASSERT_TRUE(window().visible());
    for (const char* option : {"--next", "--previous"}) {
      EXPECT_EQ(start({option}).exitCode, 0);
      EXPECT_THAT(wallpaperFiles(), ::testing::ElementsAre("B.bmp", "C.bmp")) << option;
      EXPECT_TRUE(window().visible());
      EXPECT_FALSE(fake.trayIcon().visible());
    }
    // Also over the About window it keeps waiting.
    fake.onModal("Form2", [&](FakeWindow&) { EXPECT_EQ(start({"--exit"}).exitCode, 0); });
    aboutButton().click();
  });
  EXPECT_FALSE(fake.running());
  EXPECT_TRUE(pictures.exists("Murivane.Dat"));
}

// While the start-up asks its question, a command only brings that question forward; the
// start-up then goes on as it would have.
TEST_F(InstanceCommandTest, DuringTheStartUpQuestionACommandBringsItForward) {
  bitmaps({"a.bmp", "b.bmp", "c.bmp"});
  writeListFile({{"a.bmp", true}, {"b.bmp", true}});
  fake.onMessageBox([&] {
    EXPECT_EQ(start({"--exit"}).exitCode, 0);
    EXPECT_EQ(fake.messageBoxesBroughtForward(), 1);
  });
  runWholeProgram([&] {
    EXPECT_TRUE(window().visible());
    EXPECT_EQ(checkList().lines().size(), 3u);
    window().close();
  });
}

// No instance on the folder: nothing starts, the start says so and ends with 1. A folder that
// does not exist is said to be none, and two commands are bad usage.
TEST_F(InstanceCommandTest, WithoutAnInstanceOnTheFolderTheStartSaysSo) {
  TempFolder other;
  runWholeProgram([&] {
    const CommandStart elsewhere = start({"--next", other.str()});
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_EQ(elsewhere.err, "murivane: " + other.str() + ": Murivane does not run there\n");
    EXPECT_EQ(elsewhere.out, "");
    const CommandStart missing = start({"--exit", other.str() + "/none"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "murivane: " + other.str() + "/none: no such folder\n");
    EXPECT_EQ(start({"--next", "--exit"}).exitCode, 2);
    EXPECT_TRUE(fake.running());
    window().close();
  });
  // None running, no folder named: the current folder is named.
  FakeSession none;
  EXPECT_EQ(startWith(none, {"--previous"}, pictures.str()).err,
            "murivane: " + pictures.str() + ": Murivane does not run there\n");
  EXPECT_TRUE(std::filesystem::is_empty(other.str()));
}

// A second start on the folder, while the first runs in the tray: the first comes back as a
// click on its tray icon brings it, the second ends at once and touches none of the files.
TEST_F(InstanceTest, SecondStartOnTheFolderHandsOverAndLeavesTheFilesAlone) {
  pictures.write("a.bmp", testing::smallBmp("a.bmp"));
  writeSettings("[General]\r\nAuto=1\r\n");
  FakePlatform second(pictures.str(), temporary.str(), fake.sharedSession());
  runWholeProgram([&] {
    fake.advance(20);
    ASSERT_FALSE(window().visible());
    ASSERT_TRUE(fake.trayIcon().visible());
    second.setUserSession([] { ADD_FAILURE() << "the second start ran its message loop"; });
    EXPECT_EQ(runProgram(second), 0);
    EXPECT_TRUE(window().visible());
    EXPECT_FALSE(fake.trayIcon().visible());
    EXPECT_FALSE(pictures.exists("Murivane.Dat"));  // the second wrote nothing
    window().close();
  });
  EXPECT_TRUE(pictures.exists("Murivane.Dat"));
  EXPECT_EQ(second.wallpapers().size(), 0u);
  EXPECT_THROW(second.window("Form1"), std::logic_error);
}

// A second start while the start-up asks whether to update the list: the question comes to
// the front, and the start-up goes on as before (the window is shown once it is answered).
TEST_F(InstanceTest, SecondStartDuringTheStartUpQuestionBringsTheQuestionForward) {
  pictures.write("a.bmp", testing::smallBmp("a.bmp"));
  pictures.write("b.bmp", testing::smallBmp("b.bmp"));
  pictures.write("c.bmp", testing::smallBmp("c.bmp"));
  writeListFile({{"a.bmp", true}, {"b.bmp", true}});
  FakePlatform second(pictures.str(), temporary.str(), fake.sharedSession());
  fake.onMessageBox([&] {
    EXPECT_EQ(runProgram(second), 0);
    EXPECT_EQ(fake.messageBoxesBroughtForward(), 1);
    EXPECT_FALSE(window().visible()) << "the window came up before the start-up was over";
  });
  runWholeProgram([&] {
    EXPECT_TRUE(window().visible());
    EXPECT_EQ(checkList().lines().size(), 3u) << "the answer did not update the list";
    window().close();
  });
  EXPECT_EQ(fake.messageBoxes().size(), 1u);
}

// A second start while a tick's report is open and the window hidden: the window comes back
// as a click on the tray icon brings it (the report stays over it, the backend's part).
TEST_F(InstanceTest, SecondStartDuringATicksReportShowsTheWindow) {
  pictures.write("a.bmp", testing::smallBmp("a.bmp"));
  pictures.write("b.bmp", testing::smallBmp("b.bmp"));
  writeSettings("[General]\r\nAuto=1\r\nInterval=5\r\n");
  FakePlatform second(pictures.str(), temporary.str(), fake.sharedSession());
  runWholeProgram([&] {
    fake.advance(20);
    ASSERT_FALSE(window().visible());
    fake.failWallpaper("The desktop is gone");
    fake.onMessageBox([&] {
      EXPECT_EQ(runProgram(second), 0);
      EXPECT_TRUE(window().visible());
      EXPECT_FALSE(fake.trayIcon().visible());
    });
    fake.advance(5000);
    ASSERT_EQ(fake.messageBoxes().size(), 1u);
    EXPECT_TRUE(window().visible());
    window().close();
  });
}

// Another folder runs side by side, in the same session.
TEST_F(InstanceTest, AnotherFolderRunsSideBySide) {
  TempFolder otherPictures;
  FakePlatform other(otherPictures.str(), temporary.str(), fake.sharedSession());
  bool otherRan = false;
  runWholeProgram([&] {
    other.setUserSession([&] {
      otherRan = true;
      other.window("Form1").close();
    });
    EXPECT_EQ(runProgram(other), 0);
    EXPECT_TRUE(window().visible());
    window().close();
  });
  EXPECT_TRUE(otherRan);
  EXPECT_TRUE(otherPictures.exists("Murivane.Dat"));
  EXPECT_TRUE(pictures.exists("Murivane.Dat"));
}

}  // namespace
}  // namespace murivane::testing
