/*
 * Checks how start-up compares the stored picture list with the folder, and what each answer to
 * the update question does to the catalogue. The comparison runs while the main window is created,
 * so a test first writes the pictures, the list file and the queued answer, and calls create()
 * last. One test calls checklistcurrent() directly to compare again on a window that already
 * exists. Results are read from the lines the check list shows, from the form's own catalogue and
 * from the recorded message boxes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/main_window_fixture.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;

// Requests are compared whole, so the two dots and the lone carriage return in the text count as
// well.
const MessageBoxRequest kQuestion{"Confirm", "The directory list has changed..\rUpdate your list ?",
                                  MessageIcon::Question, MessageButtons::OkCancel};

struct FolderCheckTest : testing::MainWindowTest {
  void addPictures(std::initializer_list<const char*> names) {
    // The content is no picture at all; the catalogue goes by names, and nothing here decodes a
    // file.
    for (const char* name : names) pictures.write(name, "x");
  }
  // Looks for any recorded box, not for this question in particular; tests that care compare with
  // kQuestion.
  bool asked() const { return !fake.messageBoxes().empty(); }
  std::vector<CheckListLine> catalogue() { return checkList().lines(); }
};

// The order ignores letter case: by plain byte values "Mango.gif" and "Zebra.bmp" would come
// before "apple.JPG". The text file, the backup and the folder with a picture's name stay out.
TEST_F(FolderCheckTest, FirstRunBuildsTheSortedCatalogueAndAsksNothing) {
  addPictures({"Zebra.bmp", "apple.JPG", "Mango.gif", "notes.txt", "old.bmp.bak"});
  std::filesystem::create_directory(pictures / "holiday.jpg");
  create();
  EXPECT_THAT(catalogue(),
              ElementsAre(CheckListLine{"apple.JPG", true}, CheckListLine{"Mango.gif", true},
                          CheckListLine{"Zebra.bmp", true}));
  EXPECT_FALSE(asked());
}

TEST_F(FolderCheckTest, AsksOnlyWhenTheFolderDiffersFromACatalogueOfTwoOrMore) {
  // Names are compared exactly and in order, so "Beach.jpg" against "beach.jpg" asks, and so do
  // the same names in another order. With fewer than two entries listed nothing is asked, even
  // though the folder holds three pictures.
  struct Case {
    const char* what;
    std::vector<const char*> folder;
    std::vector<const char*> listed;
    bool asks;
  } cases[] = {
      {"unchanged", {"a.bmp", "B.jpg", "c.gif"}, {"a.bmp", "B.jpg", "c.gif"}, false},
      {"picture added", {"a.bmp", "B.jpg", "c.gif"}, {"a.bmp", "B.jpg"}, true},
      {"picture removed", {"a.bmp", "B.jpg"}, {"a.bmp", "B.jpg", "c.gif"}, true},
      {"renamed in letter case only", {"a.bmp", "Beach.jpg"}, {"a.bmp", "beach.jpg"}, true},
      {"list in another order", {"a.bmp", "B.jpg", "c.gif"}, {"c.gif", "a.bmp", "B.jpg"}, true},
      {"one entry", {"a.bmp", "B.jpg", "c.gif"}, {"a.bmp"}, false},
      {"empty catalogue", {"a.bmp", "B.jpg", "c.gif"}, {}, false},
      {"no picture left", {}, {"a.bmp", "B.jpg"}, true},
      // A list written before PNG, WebP and the other JPEG names were read: those are new
      // pictures of the folder; a list that has them is unchanged.
      {"PNG added to an old list", {"a.bmp", "B.jpg", "c.png"}, {"a.bmp", "B.jpg"}, true},
      {"old list, new kinds beside",
       {"a.bmp", "B.jpg", "c.webp", "d.jpeg"},
       {"a.bmp", "B.jpg"},
       true},
      {"new kinds unchanged",
       {"a.PNG", "b.jpeg", "c.webp", "d.JFIF", "e.jpe", "f.gif"},
       {"a.PNG", "b.jpeg", "c.webp", "d.JFIF", "e.jpe", "f.gif"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets folders, a platform and an application of its own, so no box or list file
    // carries over from the case before.
    testing::TempFolder folder, temporary;
    for (const char* name : c.folder) folder.write(name, "x");
    std::string list;
    // The list file holds two lines for each picture, the name and its mark, each ended by CR LF:
    // "a.bmp", then "True".
    for (const char* name : c.listed) list += std::string(name) + "\r\nTrue\r\n";
    folder.write("Murivane.Dat", list);
    FakePlatform platform(folder.str(), temporary.str());
    Application app(platform);
    // Queued for every case, also those that should not ask, and before the form is made, because
    // its constructor puts the question.
    platform.answerMessageBoxes({MessageResult::Cancel});
    TForm1 created(app);
    EXPECT_EQ(platform.messageBoxes(), c.asks ? std::vector<MessageBoxRequest>{kQuestion}
                                              : std::vector<MessageBoxRequest>{});
    // Cancel leaves the list as it was read: "picture added" stays at 2 entries with 3 pictures in
    // the folder. The short lists that raise no question are not filled up either.
    EXPECT_EQ(created.catalogue().count(), static_cast<int>(c.listed.size()));
  }
}

TEST_F(FolderCheckTest, OkRebuildsTheCatalogueSortedWithEveryEntryTicked) {
  addPictures({"a.bmp", "B.jpg", "c.gif"});
  // Out of order and with two marks off, so the result shows that Ok drops both the old order and
  // the old marks.
  writeListFile({{"c.gif", false}, {"a.bmp", true}, {"B.jpg", false}});
  fake.answerMessageBoxes({MessageResult::Ok});
  create();
  EXPECT_EQ(fake.messageBoxes(), std::vector<MessageBoxRequest>{kQuestion});
  EXPECT_THAT(catalogue(), ElementsAre(CheckListLine{"a.bmp", true}, CheckListLine{"B.jpg", true},
                                       CheckListLine{"c.gif", true}));
  EXPECT_TRUE(form->catalogue().sorted());
}

TEST_F(FolderCheckTest, CancelKeepsTheCatalogueAndItsMarksAsRead) {
  addPictures({"a.bmp", "B.jpg", "c.gif"});
  // Differs from the folder in both directions: "gone.bmp" has no file and "B.jpg" is not listed.
  // After Cancel the lines, their order and their marks must all be unchanged.
  const std::vector<CheckListLine> listed{{"c.gif", false}, {"a.bmp", true}, {"gone.bmp", false}};
  writeListFile(listed);
  fake.answerMessageBoxes({MessageResult::Cancel});
  create();
  EXPECT_TRUE(asked());
  EXPECT_EQ(catalogue(), listed);
}

TEST_F(FolderCheckTest, VanishedFolderEmptiesTheCatalogueOnOk) {
  addPictures({"a.bmp", "B.jpg"});
  create();
  // Two entries are the least for which the question comes; with one, the check below would ask
  // nothing.
  ASSERT_EQ(form->catalogue().count(), 2);
  // The folder goes while the window is open, so the second check finds no pictures, and Ok
  // replaces the two entries with none.
  std::filesystem::remove_all(pictures.path());
  fake.answerMessageBoxes({MessageResult::Ok});
  form->checklistcurrent();
  EXPECT_EQ(fake.messageBoxes(), std::vector<MessageBoxRequest>{kQuestion});
  EXPECT_EQ(form->catalogue().count(), 0);
}

TEST_F(FolderCheckTest, TheFolderIsListedOncePerStartUp) {
  addPictures({"a.bmp", "B.jpg", "c.gif"});
  struct Case {
    const char* what;
    std::optional<std::vector<CheckListLine>> listFile;
    std::optional<MessageResult> answer;  // to the question, when it comes
  } cases[] = {
      {"first run", std::nullopt, std::nullopt},
      {"later run", std::vector<CheckListLine>{{"a.bmp", true}, {"B.jpg", true}, {"c.gif", true}},
       std::nullopt},
      {"changed folder, updated", std::vector<CheckListLine>{{"a.bmp", true}, {"z.bmp", false}},
       MessageResult::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.listFile)
      writeListFile(*c.listFile);
    else
      std::filesystem::remove(pictures / "Murivane.Dat");
    // The counter runs on across the starts of this loop, so each start is measured by the
    // difference.
    const int before = fake.files().searches();
    if (c.answer) fake.answerMessageBoxes({*c.answer});
    create();
    EXPECT_EQ(asked(), c.answer.has_value());
    // One search has to serve every picture kind, the comparison and, after Ok, the rebuilding of
    // the catalogue. A search for each kind or a second listing for the update would raise the
    // difference above 1.
    EXPECT_EQ(fake.files().searches() - before, 1);
    EXPECT_THAT(catalogue(), ElementsAre(CheckListLine{"a.bmp", true}, CheckListLine{"B.jpg", true},
                                         CheckListLine{"c.gif", true}));
  }
}

// Names as the file system gives them: blanks, leading dots, bytes of other scripts, names
// differing only in letter case, the longest a folder holds. Both lists order them alike, and
// both leave out a name the list file cannot hold. (Windows keeps one file for two names that
// differ in case, and none with a line break.)
TEST_F(FolderCheckTest, UnusualNamesCompareEqualWhenTheFolderIsUnchanged) {
  // 251 letters and the 4 of ".gif" make 255 bytes.
  const std::string longest = std::string(251, 'L') + ".gif";
  for (const std::string& name :
       {std::string("my holiday.jpg"), std::string(".hidden.bmp"), std::string("caf\xc3\xa9.jpg"),
        std::string("cafe.jpg"), std::string("\xff.bmp"), std::string("a.bmp"),
        std::string("A.bmp"), std::string("B.GIF"), std::string("b.gif"), longest,
        std::string("line\nbreak.jpg")})
    pictures.write(name, "x");
  int listable = 0;
  // Counted from what the folder really holds, as a file system may merge or refuse some names;
  // where all 11 are kept, 10 are listable. This must come before the list file is written, since
  // that lies in the same folder and would be counted too.
  for (const std::string& name : pictures.names()) listable += name.find('\n') == name.npos;
  create();
  EXPECT_EQ(form->catalogue().count(), listable);
  EXPECT_FALSE(asked());
  form->FormClose();  // writes the list file the next start reads
  // The first start had no list to compare with, so this second one is the real test: names that
  // went through the list file must equal those read from the folder again.
  create();
  EXPECT_EQ(form->catalogue().count(), listable);
  EXPECT_FALSE(asked());
}

}  // namespace
}  // namespace murivane
