// The Windows host's files: its path rules, and the file system on real files under wine.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <map>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "hostfs/win32/win32_file_paths.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using ::testing::StartsWith;

TEST(Win32Paths, RootsAndAbsolutePaths) {
  struct Case {
    const char* path;
    std::size_t root;
    bool absolute;
  } cases[] = {
      {"C:\\Pictures", 3, true},
      {"c:/Pictures", 3, true},
      {"C:\\", 3, true},
      {"C:", 2, false},
      {"C:photo.jpg", 2, false},
      {"\\\\server\\share\\a.jpg", 15, true},
      {"\\\\server\\share", 14, true},
      {"\\\\server", 8, true},
      {"\\Pictures", 1, false},
      {"/Pictures", 1, false},
      {"photo.jpg", 0, false},
      {"", 0, false},
      {"1:\\x", 0, false},
      {"C:.jpg", 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32_path::rootLength(c.path), c.root) << c.path;
    EXPECT_EQ(win32_path::isAbsolute(c.path), c.absolute) << c.path;
  }
}

TEST(Win32Paths, NamesResolveAgainstTheFolderAsTheSystemFindsThem) {
  struct Case {
    const char* folder;
    const char* name;
    const char* expected;
  } cases[] = {
      {"C:\\Pictures", "a.jpg", "C:\\Pictures\\a.jpg"},
      {"C:\\", "a.jpg", "C:\\a.jpg"},
      {"C:\\Pictures", "", "C:\\Pictures"},
      {"C:\\Pictures", "D:\\b.gif", "D:\\b.gif"},
      {"C:\\Pictures", "\\\\server\\share\\c.bmp", "\\\\server\\share\\c.bmp"},
      {"C:\\Pictures", "\\Other\\d.bmp", "C:\\Other\\d.bmp"},
      {"\\\\server\\share\\Pictures", "\\e.bmp", "\\\\server\\share\\e.bmp"},
      {"\\\\server\\share\\Pictures", "f.bmp", "\\\\server\\share\\Pictures\\f.bmp"},
      {"C:\\Pictures", "D:g.bmp", "D:g.bmp"},
      {"C:\\Pictures", "sub\\h.bmp", "C:\\Pictures\\sub\\h.bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32_path::resolve(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

TEST(Win32Paths, FolderPartsAndTrailingSeparators) {
  struct Case {
    const char* path;
    const char* folder;
    const char* trimmed;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a", "C:\\a\\b.txt"},
      {"C:\\b.txt", "C:\\", "C:\\b.txt"},
      {"C:\\a\\", "C:\\a", "C:\\a"},
      {"C:\\", "C:\\", "C:\\"},
      {"C:\\a\\\\", "C:\\a", "C:\\a"},
      {"\\\\server\\share\\x.dat", "\\\\server\\share\\", "\\\\server\\share\\x.dat"},
      {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32_path::folderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(win32_path::withoutTrailingSeparators(c.path), c.trimmed) << c.path;
  }
}

TEST(Win32Paths, DeviceNamesWhateverTheirCaseExtensionOrFolder) {
  for (const char* device :
       {"CON", "con", "NUL.jpg", "nul.tar.gz", "C:\\Pictures\\aux.bmp", "COM1", "com9.gif", "LPT1",
        "lpt0.jpg", "PRN", "CONIN$", "conout$", "CON .jpg", "nul.", "COM\xB9.jpg",
        "\\\\.\\PhysicalDrive0", "\\\\?\\C:\\a.jpg", "C:nul", "sub/NUL.bmp"})
    EXPECT_TRUE(win32_path::isDevicePath(device)) << device;
  for (const char* file : {"console.jpg", "CONS", "COM10.jpg", "COM.bmp", "LPT.gif", "a.con",
                           "nul\\x.jpg", "\\\\server\\share\\c.jpg", "NULL.bmp", "COMA.jpg"})
    EXPECT_FALSE(win32_path::isDevicePath(file)) << file;
}

TEST(Win32Paths, FileTimesBecomeSecondsSince1970) {
  EXPECT_EQ(win32_path::secondsSince1970(116'444'736'000'000'000ull), 0);
  EXPECT_EQ(win32_path::secondsSince1970(116'444'736'019'999'999ull), 1);
  EXPECT_EQ(win32_path::secondsSince1970(0), -11'644'473'600);
  // 2038-01-19 03:14:08, past the 32-bit range of seconds.
  EXPECT_EQ(win32_path::secondsSince1970(137'919'572'480'000'000ull), 2'147'483'648);
}

struct Win32FilesTest : ::testing::Test {
  testing::TempFolder folder, temporary;
  HostFileSystem files{folder.str(), temporary.str()};
};

TEST_F(Win32FilesTest, DevicesAndFoldersAreNoFilesAndReadingThemDoesNotWait) {
  CreateDirectoryA(folder.file("sub.jpg").c_str(), nullptr);
  for (const char* name : {"CON", "con.jpg", "NUL.gif", "COM1.bmp", "CONIN$", "sub.jpg"}) {
    EXPECT_FALSE(files.fileExists(name)) << name;
    EXPECT_THROW(files.readFile(name, FileSystem::kDefaultMaxRead), FileOpenError) << name;
  }
  try {
    files.readFile("con.jpg", FileSystem::kDefaultMaxRead);
  } catch (const FileOpenError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file con.jpg");
  }
}

TEST_F(Win32FilesTest, ReadsWritesAndDeletesByRelativeAndAbsoluteNames) {
  const std::vector<std::uint8_t> bytes{'a', 0, '\r', '\n', 0xFF};
  files.writeFile("a.bin", bytes);
  EXPECT_TRUE(files.fileExists("a.bin"));
  EXPECT_EQ(files.readFile(folder.file("a.bin"), FileSystem::kDefaultMaxRead), bytes);
  EXPECT_THROW(files.readFile("a.bin", 4), ReadError);
  EXPECT_TRUE(files.deleteFile("a.bin"));
  EXPECT_FALSE(files.deleteFile("a.bin"));
  EXPECT_THROW(files.writeFile("gone\\a.bin", bytes), FileCreateError);
}

TEST_F(Win32FilesTest, ReplacingLeavesOnlyTheNewFile) {
  folder.write("Murivane.Dat", "old");
  const std::vector<std::uint8_t> content{'n', 'e', 'w'};
  files.replaceFile("Murivane.Dat", content);
  EXPECT_EQ(folder.read("Murivane.Dat"), "new");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Murivane.Dat"});
  try {
    files.replaceFile("gone\\Murivane.ini", content);
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file gone\\Murivane.ini");
  }
}

TEST_F(Win32FilesTest, TemporaryFilesAreNewAndUniqueInTheTemporaryFolder) {
  const std::string first = files.createTemporaryFile(".bmp");
  const std::string second = files.createTemporaryFile(".bmp");
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_THAT(path, StartsWith(temporary.file("murivane-")));
    EXPECT_TRUE(path.ends_with(".bmp"));
    EXPECT_TRUE(files.readFile(path, FileSystem::kDefaultMaxRead).empty());
  }
  HostFileSystem nowhere(folder.str(), folder.file("gone"));
  try {
    nowhere.createTemporaryFile(".bmp");
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    EXPECT_THAT(e.what(), StartsWith("Cannot create file " + folder.file("gone\\murivane-")));
  }
}

TEST_F(Win32FilesTest, SearchHandsOverTheSystemsAttributesSizeAndTime) {
  folder.write("hidden.jpg", "12345");
  folder.write("plain.jpg", "");
  SetFileAttributesA(folder.file("hidden.jpg").c_str(),
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  CreateDirectoryA(folder.file("sub.jpg").c_str(), nullptr);
  std::map<std::string, SearchRecord> found;
  auto search = files.startSearch(folder.str() + "\\", "*.jpg");
  while (auto entry = search->next()) found[entry->name] = *entry;
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found["hidden.jpg"].attributes, attr::kHidden | attr::kReadOnly | attr::kArchive);
  EXPECT_EQ(found["hidden.jpg"].size, 5u);
  EXPECT_NE(found["sub.jpg"].attributes & attr::kFolder, 0u);
  EXPECT_NEAR(static_cast<double>(found["plain.jpg"].writeTime),
              static_cast<double>(std::time(nullptr)), 600);
  EXPECT_FALSE(files.startSearch(folder.file("gone") + "\\", "*")->next());
}

TEST(Win32Files, TheCurrentFolderIsTheProcesssOwn) {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  ASSERT_GT(length, 0u);
  HostFileSystem files;
  EXPECT_EQ(files.currentFolder(), win32_path::withoutTrailingSeparators({buffer, length}));
  EXPECT_EQ(files.separator(), '\\');
}

}  // namespace
}  // namespace murivane
