/*
 * Checks Catalogue, the nameLess order and the way marks reach the list file. In the first part a
 * ShownList takes the place of the list on screen: Catalogue changes its own entries, then tells
 * the view, which reads the new lines back through CheckListSource, so comparing the two shows up
 * a missing or wrong notice. The later tests run the main window on a fake platform, act as the
 * user and compare the text of Murivane.Dat.
 */
#include "ui/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/collation.h"
#include "core/error.h"
#include "support/main_window_fixture.h"
#include "support/name_store_lines.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::linesOf;

// What a backend's list shows: it reads the source when told of a change.
struct ShownList : CheckListView {
  const CheckListSource* source = nullptr;
  std::vector<CheckListLine> lines;
  int selected = -1;
  void setSource(const CheckListSource& s) override {
    source = &s;
    linesReset();
  }
  void linesReset() override {
    lines.clear();
    for (int i = 0; i < source->lineCount(); ++i)
      lines.push_back({std::string(source->lineText(i)), source->lineChecked(i)});
    // A reset drops the selection, so a test can tell it from marksChanged(), which leaves the
    // selection alone.
    selected = -1;
  }
  void lineAppended() override {
    // The number of lines shown so far is the index of the new one, so the source must already
    // hold the line when this is called.
    const int last = static_cast<int>(lines.size());
    lines.push_back({std::string(source->lineText(last)), source->lineChecked(last)});
  }
  void lineChanged(int index) override { lines.at(index).checked = source->lineChecked(index); }
  void marksChanged() override {
    for (std::size_t i = 0; i < lines.size(); ++i)
      lines[i].checked = source->lineChecked(static_cast<int>(i));
  }
  int selectedIndex() const override { return selected; }
};

struct CatalogueTest : ::testing::Test {
  ShownList shown;
  Catalogue catalogue{shown};
  int reports = 0;
  CatalogueTest() {
    catalogue.onClickCheck = [this] { ++reports; };
  }
  void add(std::initializer_list<CheckListLine> lines) {
    // add() returns where the line landed, so the mark goes to the right line in sorted mode too.
    for (const CheckListLine& line : lines)
      catalogue.setChecked(catalogue.add(line.text), line.checked);
  }
};

TEST(NameLessTest, IgnoresCaseThenOrdersByBytes) {
  // "_x" before "a" needs letters folded to lower case: '_' is 0x5F, below 'a' (0x61) but above
  // 'A' (0x41). Names equal but for case fall back to their bytes, so 'A' comes first, and "z"
  // before 0xC3 needs the bytes compared as unsigned.
  struct Case {
    const char* a;
    const char* b;
  } ordered[] = {
      {"apple.JPG", "Mango.gif"},
      {"Mango.gif", "Zebra.bmp"},
      {"a", "B"},
      {"abc", "ABCD"},
      {"_x", "a"},
      {"A.bmp", "a.bmp"},
      {"Beach.jpg", "beach.jpg"},
      {"", "a"},
      {"z", "\xC3\xA9"},
  };
  for (const Case& c : ordered) {
    EXPECT_TRUE(nameLess(c.a, c.b)) << c.a << " < " << c.b;
    EXPECT_FALSE(nameLess(c.b, c.a)) << c.b << " < " << c.a;
    EXPECT_FALSE(nameLess(c.a, c.a)) << c.a;
  }
}

TEST_F(CatalogueTest, SortedModeReordersByNameAndKeepsEveryMarkWithItsName) {
  add({{"Zebra.bmp", false}, {"apple.JPG", true}, {"Mango.gif", false}, {"beta.bmp", true}});
  catalogue.setSorted(true);
  const std::vector<CheckListLine> sorted{
      {"apple.JPG", true}, {"beta.bmp", true}, {"Mango.gif", false}, {"Zebra.bmp", false}};
  EXPECT_EQ(linesOf(catalogue.entries()), sorted);
  EXPECT_EQ(shown.lines, sorted);
  // A line added in sorted mode goes to its place; switching off keeps the order.
  EXPECT_EQ(catalogue.add("Cherry.gif"), 2);
  // From here on new lines go to the end: aaa.bmp lands at 5, although it would sort to the front.
  catalogue.setSorted(false);
  EXPECT_EQ(catalogue.add("aaa.bmp"), 5);
  EXPECT_EQ(shown.lines, linesOf(catalogue.entries()));
  EXPECT_EQ(catalogue.text(2), "Cherry.gif");
  EXPECT_FALSE(catalogue.checked(2));
  EXPECT_EQ(reports, 0);  // the program's own changes report nothing
}

TEST_F(CatalogueTest, AnIndexOutsideTheListFailsWithItsMessage) {
  add({{"a.bmp", true}});
  for (int index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    try {
      catalogue.text(index);
      ADD_FAILURE();
    } catch (const ListIndexError& error) {
      EXPECT_EQ(std::string(error.what()),
                "List index out of bounds (" + std::to_string(index) + ")");
    }
    EXPECT_THROW(catalogue.checked(index), ListIndexError);
    EXPECT_THROW(catalogue.setChecked(index, true), ListIndexError);
  }
}

TEST_F(CatalogueTest, TheUsersMarkChangesAreReportedAndKeepTheSelection) {
  add({{"a.bmp", true}, {"b.bmp", false}, {"c.bmp", true}});
  shown.selected = 1;
  catalogue.toggleMark(1);
  EXPECT_TRUE(catalogue.checked(1));
  catalogue.setAllMarks(false);
  EXPECT_THAT(shown.lines, ElementsAre(CheckListLine{"a.bmp", false}, CheckListLine{"b.bmp", false},
                                       CheckListLine{"c.bmp", false}));
  catalogue.setAllMarks(true);
  EXPECT_TRUE(std::all_of(shown.lines.begin(), shown.lines.end(),
                          [](const CheckListLine& line) { return line.checked; }));
  EXPECT_EQ(shown.selected, 1);
  // One report per action of the user, however many marks it changes; the setChecked() calls in
  // add() are not counted.
  EXPECT_EQ(reports, 3);
  catalogue.clear();
  EXPECT_THAT(shown.lines, IsEmpty());
}

struct CatalogueOnTheMainWindowTest : testing::MainWindowTest {
  // Runs the message loop: the user does what is given, then closes the window.
  void runAndClose(const std::function<void()>& user) {
    if (!form) create();
    // The session has to be set before run(), which carries it out inside the message loop;
    // closing the window ends the loop.
    fake.setUserSession([&] {
      user();
      window().closeBox();
    });
    fake.run(form->window());
  }
};

// Both pictures are in the folder, yet an empty list file gives an empty catalogue: its presence
// alone prevents the scan.
TEST_F(CatalogueOnTheMainWindowTest, AnExistingListFileIsUsedAsItStandsWithoutAScan) {
  pictures.write("a.bmp", "a");
  pictures.write("b.bmp", "b");
  struct Case {
    const char* file;
    std::vector<CheckListLine> catalogue;
  } cases[] = {
      {"", {}},
      {"b.bmp\r\nTrue\r\na.bmp\r\nFalse\r\n", {{"b.bmp", true}, {"a.bmp", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    pictures.write("Murivane.Dat", c.file);
    fake.answerMessageBoxes({MessageResult::Cancel});
    create();
    EXPECT_EQ(checkList().lines(), c.catalogue);
    EXPECT_FALSE(form->catalogue().sorted());
  }
}

TEST_F(CatalogueOnTheMainWindowTest, TheFirstRunInAnEmptyFolderWritesAnEmptyListFile) {
  runAndClose([&] { EXPECT_THAT(checkList().lines(), IsEmpty()); });
  EXPECT_TRUE(pictures.exists("Murivane.Dat"));
  EXPECT_EQ(pictures.read("Murivane.Dat"), "");
}

TEST_F(CatalogueOnTheMainWindowTest, TheUsersMarkChangesReachTheListFile) {
  pictures.write("a.bmp", "a");
  pictures.write("b.jpg", "b");
  pictures.write("c.gif", "c");
  runAndClose([&] {
    // A scan marks each name it finds. Minus clears the three marks, then the click sets c.gif and
    // the space bar a.bmp, which leaves b.jpg False.
    checkList().pressMinus();
    checkList().clickBox(2);
    checkList().select(0);
    checkList().pressSpace();
  });
  EXPECT_EQ(pictures.read("Murivane.Dat"), "a.bmp\r\nTrue\r\nb.jpg\r\nFalse\r\nc.gif\r\nTrue\r\n");
}

TEST_F(CatalogueOnTheMainWindowTest, AFileNameHoldingALineBreakIsLeftOut) {
  pictures.write("a.bmp", "a");
  // The list file holds a name on one line and its mark on the next, so a break within a name
  // would put the pairs after it out of step.
  pictures.write("two\nlines.bmp", "x");
  pictures.write("b.bmp", "b");
  runAndClose([&] { EXPECT_THAT(checkList().texts(), ElementsAre("a.bmp", "b.bmp")); });
  EXPECT_EQ(pictures.read("Murivane.Dat"), "a.bmp\r\nTrue\r\nb.bmp\r\nTrue\r\n");
}

}  // namespace
}  // namespace murivane
