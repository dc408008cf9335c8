/*
 * Checks the wildcard match of file names, the scan of one folder through a callback, and the
 * picture listing that is grouped by kind. The fixture gives each test a temporary folder and a
 * HostFileSystem set on it, so the files a test writes there are what the scans find. Most tests
 * collect what ScanFolder hands over and compare it afterwards; those about stopping or throwing
 * pass a callback of their own. Expectations leave the order open where only the file system
 * decides it.
 */
#include "catalogue/dirscan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "support/name_store_lines.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

struct Found {
  std::string folder;
  SearchRecord entry;
};

struct DirscanTest : ::testing::Test {
  // Declared before files, which is built from its path: members are made in this order and
  // destroyed in reverse, so the folder outlives the file system that reads it.
  testing::TempFolder folder;
  HostFileSystem files{folder.str()};

  std::vector<Found> scan(std::string_view path, std::string_view mask) {
    std::vector<Found> found;
    // The entry is copied into the result, so it can be looked at after the scan has ended.
    // Returning true asks for the next file.
    ScanFolder(files, path, mask, false, [&](const std::string& f, const SearchRecord& e) {
      found.push_back({f, e});
      return true;
    });
    return found;
  }
  std::vector<std::string> names(std::string_view path, std::string_view mask) {
    std::vector<std::string> result;
    for (const Found& f : scan(path, mask)) result.push_back(f.entry.name);
    return result;
  }
};

// "*.*" also takes "README", which has no dot, and "*" may stand for nothing, as in ".bmp". "?"
// needs exactly one character: "a?.jpg" takes "a1.jpg" but not "a.jpg". Letter case is ignored for
// ASCII only, so the UTF-8 bytes of a capital and a small e with acute do not match.
TEST(MatchesMaskTest, IgnoresCaseAndNeedsTheWholeExtension) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"Beach.JPG", "*.jpg", true},
      {"party.Jpg", "*.jpg", true},
      {"A.GIF", "*.gif", true},
      {"photo.jpeg", "*.jpg", false},
      {"old.bmp.bak", "*.bmp", false},
      {"bmp", "*.bmp", false},
      {".bmp", "*.bmp", true},
      {"a.b.bmp", "*.bmp", true},
      {"README", "*.*", true},
      {"x.y", "*.*", true},
      {"a1.jpg", "a?.jpg", true},
      {"a.jpg", "a?.jpg", false},
      {"caf\xc3\xa9.JPG", "*.jpg", true},
      {"\xc3\x89.gif", "\xc3\xa9.gif", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(MatchesMaskTest, ManyStarsAgainstALongNameFinishQuickly) {
  // A matcher that tried every way to split the name among the stars would practically never end
  // here. No time is measured; such a matcher shows itself by hanging the test.
  const std::string name(100'000, 'a');
  EXPECT_FALSE(matchesMask(name, std::string(200, '*') + "b"));
  EXPECT_TRUE(matchesMask(name, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a"));
}

TEST_F(DirscanTest, HandsOverMatchingFilesOfEveryKindButNoFolders) {
  const std::string longName = std::string(251, 'n') + ".jpg";  // 255 bytes
  for (const std::string& name :
       {std::string("Beach.JPG"), std::string("party.Jpg"), std::string("photo.jpeg"),
        std::string("old.jpg.bak"), std::string(".hidden.jpg"), std::string("read only.jpg"),
        std::string("caf\xc3\xa9.jpg"), std::string("\xff\xfe.jpg"), longName})
    folder.write(name, "x");
  using std::filesystem::perms;
  // Without its write permissions the file is read-only, which must not keep it out of the scan.
  std::filesystem::permissions(folder / "read only.jpg",
                               perms::owner_write | perms::group_write | perms::others_write,
                               std::filesystem::perm_options::remove);
  // The folder's name fits the mask, so only a look at the entry's kind can keep it out.
  std::filesystem::create_directory(folder / "holiday.jpg");

  std::map<std::string, std::uint32_t> found;
  for (const Found& f : scan(folder.str(), "*.jpg")) found[f.entry.name] = f.entry.attributes;
  std::vector<std::string> foundNames;
  for (const auto& [name, attributes] : found) {
    foundNames.push_back(name);
    EXPECT_EQ(attributes & attr::kFolder, 0u) << name;
  }
  EXPECT_THAT(foundNames,
              UnorderedElementsAreArray({std::string("Beach.JPG"), std::string("party.Jpg"),
                                         std::string(".hidden.jpg"), std::string("read only.jpg"),
                                         std::string("caf\xc3\xa9.jpg"),
                                         std::string("\xff\xfe.jpg"), longName}));
}

TEST_F(DirscanTest, FolderPathEndsInOneSeparatorHoweverItIsGiven) {
  folder.write("a.gif", "x");
  const std::string expected = folder.str() + testing::kSeparator;
  // The path comes bare, with one separator, with two, and empty; the last stands for the folder
  // that files was built with.
  for (const std::string& given :
       {folder.str(), expected, expected + testing::kSeparator, std::string()}) {
    const auto found = scan(given, "*.gif");
    ASSERT_EQ(found.size(), 1u) << given;
    EXPECT_EQ(found[0].folder, expected) << given;
  }
}

TEST_F(DirscanTest, EmptyMaskFindsEveryFile) {
  folder.write("README", "x");
  folder.write("a.bmp", "x");
  std::filesystem::create_directory(folder / "sub");
  EXPECT_THAT(names("", ""), UnorderedElementsAre("README", "a.bmp"));
}

TEST_F(DirscanTest, MissingOrEmptyFolderIsNoFailure) {
  EXPECT_TRUE(scan(folder.str(), "*.bmp").empty());
  EXPECT_TRUE(scan((folder / "gone").string(), "*.bmp").empty());
  // A path that leads to a file counts as a folder without entries and does not throw.
  folder.write("not a folder", "x");
  EXPECT_TRUE(scan((folder / "not a folder").string(), "*.bmp").empty());
}

TEST_F(DirscanTest, CallbackStopsOneScanAndTheNextStartsAfresh) {
  folder.write("a.bmp", "x");
  folder.write("b.bmp", "x");
  // Each scan has two files to offer and is stopped at the first, which makes 1 + 1 = 2 calls. A
  // scan that ignored the false would bring the sum to 4.
  int calls = 0;
  for (int scanNumber = 0; scanNumber < 2; ++scanNumber)
    ScanFolder(files, folder.str(), "*.bmp", false, [&](const std::string&, const SearchRecord&) {
      ++calls;
      return false;
    });
  EXPECT_EQ(calls, 2);
}

TEST_F(DirscanTest, FailureInTheCallbackEndsTheScanAndPassesOn) {
  folder.write("a.bmp", "x");
  folder.write("b.bmp", "x");
  int calls = 0;
  EXPECT_THROW(ScanFolder(files, folder.str(), "*.bmp", false,
                          [&](const std::string&, const SearchRecord&) -> bool {
                            // Counted before the throw, so a scan that swallowed the error and
                            // went on to the second file would show 2.
                            ++calls;
                            throw Error("Unable to insert a line");
                          }),
               Error);
  EXPECT_EQ(calls, 1);
}

TEST_F(DirscanTest, PicturesAreListedByKindInTheScansOrder) {
  for (const char* name : {"c.gif", "b.jpg", "a.bmp", "d.png", "e.BMP", "f.Gif", "g.jpeg", "h.JPE",
                           "i.Jfif", "j.WEBP", "k.tif", "l.jpeg.txt", "m.pngx"})
    folder.write(name, "x");
  // Both folders bear picture names and must be missing from the list, as must the three files
  // with foreign endings: 13 files less 3 leave the 10 expected below.
  std::filesystem::create_directory(folder / "g.bmp");
  std::filesystem::create_directory(folder / "z.png");
  const std::vector<CheckListLine> listed = testing::linesOf(listPictures(files, folder.str()));
  std::vector<std::string> found;
  for (const CheckListLine& line : listed) {
    found.push_back(line.text);
    EXPECT_FALSE(line.checked) << line.text;
  }
  // Within a group the folder's order holds, which is the file system's.
  ASSERT_EQ(found.size(), 10u);
  EXPECT_THAT(std::vector(found.begin(), found.begin() + 2),
              UnorderedElementsAre("a.bmp", "e.BMP"));
  // These four names have four different extensions and must come in this order, whereas the two
  // BMP names share one extension and may come either way round.
  EXPECT_THAT(std::vector(found.begin() + 2, found.begin() + 6),
              ElementsAre("b.jpg", "g.jpeg", "h.JPE", "i.Jfif"));
  EXPECT_THAT(std::vector(found.begin() + 6, found.begin() + 8),
              UnorderedElementsAre("c.gif", "f.Gif"));
  EXPECT_THAT(std::vector(found.begin() + 8, found.end()), ElementsAre("d.png", "j.WEBP"));
}

}  // namespace
}  // namespace murivane
