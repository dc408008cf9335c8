// One Murivane.exe per folder: a later start on the same folder, however it is spelt, hands
// over to the running one and ends without touching the folder's files; other folders run
// side by side.
#include "platform/win32/tests/wine_fixture.h"

namespace murivane::win32::testing {
namespace {

namespace fs = std::filesystem;

class OneInstanceTest : public WineTest {};

TEST_F(OneInstanceTest, ASecondStartOnTheFolderShowsTheFirstAndEnds) {
  bmp("a-red.bmp", {255, 0, 0});
  bmp("b-green.bmp", {0, 255, 0});
  save("Murivane.Dat", "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\n");
  save("Murivane.ini", "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=1\r\n");
  startProgram();
  // In the tray, the rotation running.
  ASSERT_TRUE(
      waitFor([&] { return ask({"wallpaper"}) == windowsPath(picture("b-green.bmp")); }, 10000));
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "hidden" && ask({"tray"}) == "1"; }, 10000));
  const auto listWritten = fs::last_write_time(picture("Murivane.Dat"));
  const auto settingsWritten = fs::last_write_time(picture("Murivane.ini"));

  // The same folder through a link, in other letters.
  fs::create_directory_symlink(picture(""), folder("links") / "Pictures-Link");
  std::string spelling = windowsPath(folder("links") / "Pictures-Link");
  for (char& c : spelling) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int second = startProgram(folder("elsewhere"), {spelling});
  EXPECT_EQ(waitForExit(10000, second), 0);
  // The first came back as from a click on its icon.
  EXPECT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  EXPECT_TRUE(waitFor([&] { return ask({"tray"}) == "0"; }, 5000));
  EXPECT_EQ(ask({"windows", kMain}), "1");
  EXPECT_EQ(fs::last_write_time(picture("Murivane.Dat")), listWritten);
  EXPECT_EQ(fs::last_write_time(picture("Murivane.ini")), settingsWritten);

  click(kMain, mainControl(kExitButton));
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_NE(fs::last_write_time(picture("Murivane.ini")), settingsWritten);
  EXPECT_EQ(read("Murivane.Dat"), "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\n");
  EXPECT_TRUE(reports().empty());
}

// A second start while the start-up asks whether to update the list (another program's
// window in front): the question comes to the front, and no window of the first comes before
// it is answered; then the start-up goes on.
TEST_F(OneInstanceTest, ASecondStartDuringTheStartUpQuestionBringsItForward) {
  bmp("a.bmp", {255, 0, 0});
  bmp("b.bmp", {0, 255, 0});
  bmp("c.bmp", {0, 0, 255});
  save("Murivane.Dat", "a.bmp\r\nTrue\r\nb.bmp\r\nTrue\r\n");
  startProgram();
  ASSERT_TRUE(waitFor(
      [&] {
        return ask({"boxes", "Confirm"}).rfind("1", 0) == 0;
      },
      10000))
      << "no question at start-up";
  const fs::path other = folder("other");
  std::ofstream(other / "d.bmp", std::ios::binary) << read("a.bmp");
  const int otherProgram = startProgram(picture(""), {windowsPath(other)});
  ASSERT_TRUE(waitFor([&] { return ask({"shown-windows", kMain}) == "1"; }, 10000));
  ASSERT_TRUE(waitFor([&] { return ask({"foreground"}) == kMain; }, 5000));

  const int second = startProgram(folder("elsewhere"), {windowsPath(picture(""))});
  EXPECT_EQ(waitForExit(10000, second), 0);
  EXPECT_TRUE(waitFor([&] { return ask({"foreground"}) == "#32770"; }, 5000))
      << "the question did not come to the front";
  EXPECT_EQ(ask({"shown-windows", kMain}), "1") << "the window came before the answer";

  ask({"answer", "Confirm", "1"});
  EXPECT_TRUE(waitFor(
      [&] {
        return ask({"shown-windows", kMain}) == "2";
      },
      10000))
      << "the start-up did not go on";
  ask({"end-session"});
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_EQ(waitForExit(10000, otherProgram), 0);
  EXPECT_EQ(read("Murivane.Dat"), "a.bmp\r\nTrue\r\nb.bmp\r\nTrue\r\nc.bmp\r\nTrue\r\n");
}

// The tray menu's Next Picture, Previous Picture and Exit from the command line: each start
// hands its command to the running program and ends with 0, showing nothing; once none runs
// on the folder, the start says so in a box and ends with 1.
TEST_F(OneInstanceTest, NextPreviousAndExitFromTheCommandLineReachTheRunningOne) {
  bmp("a-red.bmp", {255, 0, 0});
  bmp("b-green.bmp", {0, 255, 0});
  save("Murivane.Dat", "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\n");
  save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
  startProgram();
  const auto shows = [&](const char* name) {
    return waitFor([&] { return ask({"wallpaper"}) == windowsPath(picture(name)); }, 10000);
  };
  ASSERT_TRUE(shows("b-green.bmp"));
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "hidden" && ask({"tray"}) == "1"; }, 10000));
  const std::string pictures = windowsPath(picture(""));
  for (const auto& [option, shown] :
       {std::pair{"--next", "a-red.bmp"}, std::pair{"--previous", "b-green.bmp"}}) {
    SCOPED_TRACE(option);
    const int start = startProgram(folder("elsewhere"), {option, pictures});
    EXPECT_EQ(waitForExit(10000, start), 0);
    EXPECT_TRUE(shows(shown));
  }
  EXPECT_EQ(state(kMain), "hidden");
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(waitForExit(10000, startProgram(picture(""), {"--exit"})), 0);
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");

  const int none = startProgram(folder("elsewhere"), {"--next", pictures});
  std::vector<std::string> boxes;
  ASSERT_TRUE(waitFor([&] { return !(boxes = reports()).empty(); }, 10000));
  EXPECT_EQ(boxes,
            std::vector<std::string>{"murivane: " + pictures + ": Murivane does not run there"});
  ask({"answer", kReportCaption, "1"});
  EXPECT_EQ(waitForExit(10000, none), 1);
}

// With the window shown and the About window open over it, --exit ends the program as the
// window's Exit does.
TEST_F(OneInstanceTest, ExitWhileTheAboutWindowIsOpenEndsTheProgram) {
  bmp("a.bmp", {255, 0, 0});
  startProgram();
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  click(kMain, mainControl(kAboutButton));
  ASSERT_TRUE(waitFor([&] { return state(kAbout) == "shown"; }, 5000)) << "no About window";
  EXPECT_EQ(waitForExit(10000, startProgram(picture(""), {"--exit"})), 0);
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"), "a.bmp\r\nTrue\r\n");
  EXPECT_TRUE(reports().empty());
}

TEST_F(OneInstanceTest, ProgramsOnDifferentFoldersRunSideBySide) {
  bmp("a.bmp", {255, 0, 0});
  const fs::path other = folder("other");
  std::ofstream(other / "b.bmp", std::ios::binary) << read("a.bmp");
  startProgram();
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  const int second = startProgram(picture(""), {windowsPath(other)});
  EXPECT_TRUE(waitFor([&] { return ask({"windows", kMain}) == "2"; }, 10000));
  EXPECT_EQ(ask({"exit-code", std::to_string(second)}), "running");
  ask({"end-session"});
  EXPECT_EQ(waitForExit(10000), 0);
  EXPECT_EQ(waitForExit(10000, second), 0);
  EXPECT_TRUE(fs::exists(picture("Murivane.Dat")));
  EXPECT_TRUE(fs::exists(other / "Murivane.Dat"));
}

}  // namespace
}  // namespace murivane::win32::testing
