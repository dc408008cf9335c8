#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/small_bmp.h"

namespace murivane::testing {
namespace {

using InstanceTest = MainWindowTest;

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
