// Murivane.exe's command line: its answers in message boxes with their exit codes, touching no
// file, and the FOLDER it then works in as if started there.
#include <algorithm>

#include "app/command_line.h"
#include "platform/win32/tests/wine_fixture.h"

namespace murivane::win32::testing {
namespace {

namespace fs = std::filesystem;

// A text as the driver reads it from a box: the line breaks blanks, the last one gone.
std::string asShown(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

class ProgramArgumentsTest : public WineTest {
 protected:
  int listLines() {
    return std::stoi(ask({"count", kMain, std::to_string(mainControl(kPictureList))}));
  }
};

TEST_F(ProgramArgumentsTest, AnswersInABoxWithItsExitCodeAndTouchesNoFile) {
  bmp("picture.bmp", {255, 0, 0});
  const std::string usage = asShown(usageText(CommandLineStyle::Windows));
  const std::string missing = windowsPath(picture("missing"));
  const std::string file = windowsPath(picture("picture.bmp"));
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
    int exitCode;
  };
  const Case cases[] = {
      {{"--help"}, usage, 0},
      {{"/?"}, usage, 0},
      {{"--version"}, "murivane 1.1.0", 0},
      {{"--frobnicate"}, usage, 2},
      {{"one", "two"}, usage, 2},
      {{missing}, "murivane: " + missing + ": no such folder", 1},
      {{file}, "murivane: " + file + ": no such folder", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const int program = startProgram(picture(""), c.arguments);
    std::vector<std::string> boxes;
    ASSERT_TRUE(waitFor([&] { return !(boxes = reports()).empty(); }, 10000));
    EXPECT_EQ(boxes, std::vector<std::string>{c.text});
    EXPECT_EQ(state(kMain), "none");
    ask({"answer", kReportCaption, "1"});
    EXPECT_EQ(waitForExit(10000, program), c.exitCode);
  }
  EXPECT_EQ(read("Murivane.Dat"), "(missing)");
  EXPECT_EQ(read("Murivane.ini"), "(missing)");
}

TEST_F(ProgramArgumentsTest, TheProgramWorksInTheFolderGivenAsIfStartedThere) {
  bmp("a.bmp", {255, 0, 0});
  bmp("b.bmp", {0, 255, 0});
  // Relative to the folder it is started in, and a folder the ANSI code page cannot spell.
  const fs::path elsewhere = folder("elsewhere");
  const fs::path unspellable = folder(
      "\xc5\x81\xc3\xb3"
      "d\xc5\xba");  // "Łódź"
  std::ofstream(unspellable / "c.bmp", std::ios::binary) << read("a.bmp");
  struct Case {
    std::string argument;
    fs::path folder;
    int lines;
  };
  const Case cases[] = {{"..\\pictures", picture(""), 2},
                        {windowsPath(unspellable), unspellable, 1}};
  int program = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ASSERT_EQ(startProgram(elsewhere, {c.argument}), program);
    ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
    EXPECT_EQ(listLines(), c.lines);
    click(kMain, mainControl(kExitButton));
    EXPECT_EQ(waitForExit(10000, program++), 0);
    EXPECT_TRUE(fs::exists(c.folder / "Murivane.Dat"));
    EXPECT_TRUE(fs::exists(c.folder / "Murivane.ini"));
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_TRUE(reports().empty());
}

}  // namespace
}  // namespace murivane::win32::testing
