/*
 * Checks how the list file's text turns into catalogue entries and back, first by calling the
 * parser and formatter directly, then through a main window that loads Murivane.Dat on creation
 * and saves it on closing. The direct tests compare stores as lists of CheckListLine. The window
 * tests must write the file before runAndClose, because create() already reads it.
 */
#include "catalogue/list_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/main_window_fixture.h"
#include "support/name_store_lines.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<CheckListLine> parse(std::string_view text) {
  return testing::linesOf(parseListFile(bytesOf(text)));
}

// Lines pair up as name, then mark; only the exact text True ticks an entry, and a name without a
// mark line is unticked. In the CR CR LF case the first CR ends "a" and the CR LF ends an empty
// line, which becomes its mark, so True is read as the next name.
TEST(ListFileTest, ReadsAnyLineEndsMarksAndOddLineCounts) {
  using std::string_literals::operator""s;
  // The s suffix in the byte 0 case keeps the text behind the 0; a plain literal converted to
  // std::string would stop there.
  struct Case {
    const char* what;
    std::string file;
    std::vector<CheckListLine> entries;
  } cases[] = {
      {"CR LF",
       "beach.jpg\r\nTrue\r\nlogo.bmp\r\nFalse\r\n",
       {{"beach.jpg", true}, {"logo.bmp", false}}},
      {"LF only", "beach.jpg\nTrue\nlogo.bmp\nFalse\n", {{"beach.jpg", true}, {"logo.bmp", false}}},
      {"lone CR", "beach.jpg\rTrue\rlogo.bmp\rTrue", {{"beach.jpg", true}, {"logo.bmp", true}}},
      {"mixed, no final line end",
       "a.bmp\r\nTrue\nb.bmp\rTrue",
       {{"a.bmp", true}, {"b.bmp", true}}},
      {"marks are exact",
       "a\r\ntrue\r\nb\r\n1\r\nc\r\n True\r\nd\r\nTRUE\r\ne\r\nTrue \r\n",
       {{"a", false}, {"b", false}, {"c", false}, {"d", false}, {"e", false}}},
      {"odd line count", "a.bmp\r\nTrue\r\nb.bmp\r\n", {{"a.bmp", true}, {"b.bmp", false}}},
      {"empty", "", {}},
      {"a byte 0 ends the text",
       "a.bmp\r\nTrue\r\nb\0c.bmp\r\nTrue\r\n"s,
       {{"a.bmp", true}, {"b", false}}},
      {"empty lines count",
       "\r\nTrue\r\n\r\n\r\nx\r\nTrue",
       {{"", true}, {"", false}, {"x", true}}},
      {"CR CR LF", "a\r\r\nTrue\r\n", {{"a", false}, {"True", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.file), c.entries) << c.what;
}

TEST(ListFileTest, WritesCrLfAndReadsBackTheSameEntries) {
  // The repeated name, the 300-byte name and the byte that is not valid UTF-8 must come back
  // unchanged: nothing merged, cut or re-encoded.
  const std::vector<CheckListLine> entries{{"beach.jpg", true},
                                           {"logo.bmp", false},
                                           {"beach.jpg", true},
                                           {std::string(300, 'n'), true},
                                           {"caf\xC3\xA9 \xFF.gif", false}};
  const std::vector<std::uint8_t> bytes = formatListFile(testing::storeOf(entries));
  // 39 bytes are the two full entries, 17 each, and the 5 of "beach".
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 39),
            "beach.jpg\r\nTrue\r\nlogo.bmp\r\nFalse\r\nbeach");
  EXPECT_EQ(testing::linesOf(parseListFile(bytes)), entries);
  EXPECT_THAT(formatListFile(NameStore{}), IsEmpty());
}

TEST(ListFileTest, TenMegabytesOfEntriesAndOneLongLineRead) {
  std::string file;
  int expected = 0;
  while (file.size() < 10'000'000) {
    // Every third entry, starting with entry 0, is unticked.
    file += "picture " + std::to_string(expected) + ".jpg\r\n" + (expected % 3 ? "True" : "False") +
            "\r\n";
    ++expected;
  }
  const std::vector<CheckListLine> entries = parse(file);
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(expected));
  EXPECT_EQ(entries.back().text, "picture " + std::to_string(expected - 1) + ".jpg");
  EXPECT_FALSE(entries.front().checked);
  EXPECT_TRUE(entries[1].checked);

  const std::string oneLine(10'000'000, 'x');
  EXPECT_THAT(parse(oneLine), ElementsAre(CheckListLine{oneLine, false}));
}

TEST(ListFileTest, NamesWithLineBreaksDoNotFitTheFile) {
  EXPECT_TRUE(fitsListFile("a b.bmp"));
  EXPECT_FALSE(fitsListFile("a\nb.bmp"));
  EXPECT_FALSE(fitsListFile("a\rb.bmp"));
  // The explicit length keeps the 0 inside the view; without it the name would be just "a".
  EXPECT_FALSE(fitsListFile(std::string_view("a\0b", 3)));
}

struct ListFileOnTheMainWindowTest : testing::MainWindowTest {
  void runAndClose() {
    create();
    fake.setUserSession([&] { window().closeBox(); });
    fake.run(form->window());
  }
};

TEST_F(ListFileOnTheMainWindowTest, ALongNameAndLfOnlyLinesAreWrittenBackInCrLf) {
  const std::string longName = std::string(300, 'L') + ".bmp";
  pictures.write("Murivane.Dat", longName + "\nTrue\na.bmp\nFalse");
  fake.answerMessageBoxes({MessageResult::Cancel});  // the folder holds neither
  runAndClose();
  EXPECT_EQ(pictures.read("Murivane.Dat"), longName + "\r\nTrue\r\na.bmp\r\nFalse\r\n");
}

TEST_F(ListFileOnTheMainWindowTest, ATenMegabyteListFileIsReadAndWrittenBack) {
  // Each name carries the file's size so far (p0, p14, ...), so no two entries are alike.
  std::string file;
  while (file.size() < 10'000'000) file += "p" + std::to_string(file.size()) + ".bmp\r\nTrue\r\n";
  pictures.write("Murivane.Dat", file);
  fake.answerMessageBoxes({MessageResult::Cancel});
  runAndClose();
  EXPECT_EQ(pictures.read("Murivane.Dat"), file);
}

TEST_F(ListFileOnTheMainWindowTest, ANamedPipeAsListFileIsUnreadableAndKept) {
  // A blocking open for reading would wait for a writer that never comes and hang the test.
  ASSERT_EQ(::mkfifo((pictures / "Murivane.Dat").c_str(), 0600), 0);
  runAndClose();
  EXPECT_THAT(boxTexts(), ElementsAre("Cannot open file Murivane.Dat."));
  EXPECT_TRUE(std::filesystem::is_fifo(pictures / "Murivane.Dat"));
}

}  // namespace
}  // namespace murivane
