// The Windows host's files: its path rules, and the file system on real files under wine.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "hostfs/win32/win32_file_paths.h"
#include "support/offset_writes.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using ::testing::StartsWith;

// Checks the Windows path rules against tables of literal cases, then runs HostFileSystem on real
// files. The tests of the fixture get a picture folder and a separate temporary folder of their
// own, with a file system that resolves names against the first and makes its temporary files in
// the second. What the file system did is often looked at from outside it, through Win32 calls or
// the folder helper, so that a mistake made alike in writing and reading still shows. Failures are
// expected as typed exceptions, some with their exact text.
TEST(Win32Paths, RootsAndAbsolutePaths) {
  struct Case {
    const wchar_t* path;
    // Length in characters of the leading part that names a drive or share, with the separator
    // after it if there is one: "\\server\share\" is 2 + 6 + 1 + 5 + 1 = 15.
    std::size_t root;
    // Having a root is not enough to be absolute: "C:photo.jpg" still depends on the current
    // folder of drive C, and "\Pictures" on the current drive.
    bool absolute;
  } cases[] = {
      {L"C:\\Pictures", 3, true},
      {L"c:/Pictures", 3, true},
      {L"C:\\", 3, true},
      {L"C:", 2, false},
      {L"C:photo.jpg", 2, false},
      {L"\\\\server\\share\\a.jpg", 15, true},
      {L"\\\\server\\share", 14, true},
      {L"\\\\server", 8, true},
      {L"\\Pictures", 1, false},
      {L"/Pictures", 1, false},
      {L"photo.jpg", 0, false},
      {L"", 0, false},
      {L"1:\\x", 0, false},
      {L"C:.jpg", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::filesystem::path(c.path));
    EXPECT_EQ(win32_path::rootLength(c.path), c.root);
    EXPECT_EQ(win32_path::isAbsolute(c.path), c.absolute);
  }
}

// The name's own root decides. A full path replaces the folder, a name starting with one separator
// keeps just the folder's drive or share, and a plain name is appended, with no second separator
// after "C:\". "D:g.bmp" stays as it is, since it hangs on the current folder of drive D and not
// on the folder given.
TEST(Win32Paths, NamesResolveAgainstTheFolderAsTheSystemFindsThem) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\Pictures", L"a.jpg", L"C:\\Pictures\\a.jpg"},
      {L"C:\\", L"a.jpg", L"C:\\a.jpg"},
      {L"C:\\Pictures", L"", L"C:\\Pictures"},
      {L"C:\\Pictures", L"D:\\b.gif", L"D:\\b.gif"},
      {L"C:\\Pictures", L"\\\\server\\share\\c.bmp", L"\\\\server\\share\\c.bmp"},
      {L"C:\\Pictures", L"\\Other\\d.bmp", L"C:\\Other\\d.bmp"},
      {L"\\\\server\\share\\Pictures", L"\\e.bmp", L"\\\\server\\share\\e.bmp"},
      {L"\\\\server\\share\\Pictures", L"f.bmp", L"\\\\server\\share\\Pictures\\f.bmp"},
      {L"C:\\Pictures", L"D:g.bmp", L"D:g.bmp"},
      {L"C:\\Pictures", L"sub\\h.bmp", L"C:\\Pictures\\sub\\h.bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win32_path::resolve(c.folder, c.name), c.expected)
        << std::filesystem::path(c.folder) << " + " << std::filesystem::path(c.name);
}

// Both functions stop at the root. Cutting "C:\" down to "C:" would turn the drive's top folder
// into whatever folder is current on that drive. A path ending in a separator has an empty last
// part, so the folder part of "C:\a\" is "C:\a".
TEST(Win32Paths, FolderPartsAndTrailingSeparators) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* trimmed;
  } cases[] = {
      {L"C:\\a\\b.txt", L"C:\\a", L"C:\\a\\b.txt"},
      {L"C:\\b.txt", L"C:\\", L"C:\\b.txt"},
      {L"C:\\a\\", L"C:\\a", L"C:\\a"},
      {L"C:\\", L"C:\\", L"C:\\"},
      {L"C:\\a\\\\", L"C:\\a", L"C:\\a"},
      {L"\\\\server\\share\\x.dat", L"\\\\server\\share\\", L"\\\\server\\share\\x.dat"},
      {L"\\\\server\\share\\", L"\\\\server\\share\\", L"\\\\server\\share\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::filesystem::path(c.path));
    EXPECT_EQ(win32_path::folderPart(c.path), c.folder);
    EXPECT_EQ(win32_path::withoutTrailingSeparators(c.path), c.trimmed);
  }
}

// Just the last part of the path counts, and of that the text before its first dot, without
// trailing spaces and in any case: "nul.tar.gz" is NUL. COM and LPT need a single digit after
// them, and the superscript one counts as a digit. Paths starting with "\\.\" or "\\?\" are
// refused whatever follows.
TEST(Win32Paths, DeviceNamesWhateverTheirCaseExtensionOrFolder) {
  for (const wchar_t* device :
       {L"CON", L"con", L"NUL.jpg", L"nul.tar.gz", L"C:\\Pictures\\aux.bmp", L"COM1", L"com9.gif",
        L"LPT1", L"lpt0.jpg", L"PRN", L"CONIN$", L"conout$", L"CON .jpg", L"nul.", L"COM\u00B9.jpg",
        L"\\\\.\\PhysicalDrive0", L"\\\\?\\C:\\a.jpg", L"C:nul", L"sub/NUL.bmp"})
    EXPECT_TRUE(win32_path::isDevicePath(device)) << std::filesystem::path(device);
  // Near misses that must stay usable: two digits or none after COM, a device name as the
  // extension, or as a folder on the way to the file.
  for (const wchar_t* file :
       {L"console.jpg", L"CONS", L"COM10.jpg", L"COM.bmp", L"LPT.gif", L"a.con", L"nul\\x.jpg",
        L"\\\\server\\share\\c.jpg", L"NULL.bmp", L"COMA.jpg"})
    EXPECT_FALSE(win32_path::isDevicePath(file)) << std::filesystem::path(file);
}

TEST(Win32Paths, LongPathsTakeTheExtendedForm) {
  EXPECT_EQ(win32_path::extendedLength(L"C:\\a\\b.dat"), L"\\\\?\\C:\\a\\b.dat");
  // For a share, the "UNC\" form takes the place of the two leading separators.
  EXPECT_EQ(win32_path::extendedLength(L"\\\\server\\share\\b.dat"),
            L"\\\\?\\UNC\\server\\share\\b.dat");
  // The prefix also stops Windows from completing a path, so relative, rooted and drive-relative
  // names come back unchanged, as do those that already carry a prefix.
  for (const wchar_t* kept : {L"\\\\?\\C:\\a", L"\\\\.\\COM1", L"a\\b", L"\\a", L"C:a"})
    EXPECT_EQ(win32_path::extendedLength(kept), kept) << std::filesystem::path(kept);
}

TEST(Win32Paths, FileTimesBecomeSecondsSince1970) {
  // File times count steps of 100 nanoseconds from the start of 1601; this many lead up to the
  // start of 1970.
  EXPECT_EQ(win32_path::secondsSince1970(116'444'736'000'000'000ull), 0);
  // 19,999,999 steps later is just short of two seconds, and the fraction is dropped.
  EXPECT_EQ(win32_path::secondsSince1970(116'444'736'019'999'999ull), 1);
  // Times before 1970 come out negative, so the subtraction must not wrap around in unsigned
  // arithmetic.
  EXPECT_EQ(win32_path::secondsSince1970(0), -11'644'473'600);
  // 2038-01-19 03:14:08, past the 32-bit range of seconds.
  EXPECT_EQ(win32_path::secondsSince1970(137'919'572'480'000'000ull), 2'147'483'648);
}

// The order of the members matters: the file system is built from the paths of both folders, so
// they must exist first, and they are removed after it is gone.
struct Win32FilesTest : ::testing::Test {
  testing::TempFolder folder, temporary;
  HostFileSystem files{folder.str(), temporary.str()};
};

TEST_F(Win32FilesTest, DevicesAndFoldersAreNoFilesAndReadingThemDoesNotWait) {
  // A folder whose name looks like a picture's, so the extension alone must not make it a file.
  CreateDirectoryA(folder.file("sub.jpg").c_str(), nullptr);
  // A read from the console would wait for input, so a device that slips through here can hang the
  // test instead of failing it.
  for (const char* name : {"CON", "con.jpg", "NUL.gif", "COM1.bmp", "CONIN$", "sub.jpg"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.fileExists(name));
    EXPECT_THROW(files.readFile(name, FileSystem::kDefaultMaxRead), FileOpenError);
  }
  // The loop has already required con.jpg to throw; this pins the message, which carries the name
  // as the caller gave it and not the resolved path.
  try {
    files.readFile("con.jpg", FileSystem::kDefaultMaxRead);
  } catch (const FileOpenError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file con.jpg");
  }
}

TEST_F(Win32FilesTest, ReadsWritesAndDeletesByRelativeAndAbsoluteNames) {
  // The zero byte and the line ending would show a file handled as text: cut short, or with its
  // line ends translated.
  const std::vector<std::uint8_t> bytes{'a', 0, '\r', '\n', 0xFF};
  files.writeFile("a.bin", bytes);
  EXPECT_TRUE(files.fileExists("a.bin"));
  EXPECT_EQ(files.readFile(folder.file("a.bin"), FileSystem::kDefaultMaxRead), bytes);
  // Five bytes against a limit of four: a file over the limit is an error, not a shortened result.
  EXPECT_THROW(files.readFile("a.bin", 4), ReadError);
  EXPECT_TRUE(files.deleteFile("a.bin"));
  // Deleting a file that is not there is reported by the result, without an exception.
  EXPECT_FALSE(files.deleteFile("a.bin"));
  // A missing parent folder is not created on the way.
  EXPECT_THROW(files.writeFile("gone\\a.bin", bytes), FileCreateError);
}

TEST_F(Win32FilesTest, AFileWrittenAtOffsetsHoldsEachPieceInItsPlace) {
  testing::expectOffsetWritesInPlace(files);
}

TEST_F(Win32FilesTest, ReplacingLeavesOnlyTheNewFile) {
  folder.write("Murivane.Dat", "old");
  const std::vector<std::uint8_t> content{'n', 'e', 'w'};
  files.replaceFile("Murivane.Dat", content);
  EXPECT_EQ(folder.read("Murivane.Dat"), "new");
  // The list of names also shows that no temporary file of the save stays behind.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Murivane.Dat"});
  try {
    files.replaceFile("gone\\Murivane.ini", content);
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    // The message names the file the caller asked for, not a temporary one.
    EXPECT_STREQ(e.what(), "Cannot create file gone\\Murivane.ini");
  }
}

TEST_F(Win32FilesTest, AReadOnlyFileIsNotReplacedAndTheFailureIsReported) {
  folder.write("Murivane.Dat", "old");
  const std::string path = folder.file("Murivane.Dat");
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  try {
    files.replaceFile("Murivane.Dat", std::vector<std::uint8_t>{'n', 'e', 'w'});
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file Murivane.Dat");
  }
  // After the failure everything must be as before: the old content, the read-only attribute, and
  // no leftover file beside it.
  EXPECT_EQ(folder.read("Murivane.Dat"), "old");
  EXPECT_EQ(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Murivane.Dat"});
}

TEST_F(Win32FilesTest, AReplacedFileKeepsItsAttributesAndANewOneTakesNone) {
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  folder.write("Murivane.ini", "old");
  const std::string kept = folder.file("Murivane.ini");
  ASSERT_TRUE(SetFileAttributesA(kept.c_str(), kKept));
  // Stops here if the file system under the test does not store these attributes; otherwise the
  // later checks would blame replaceFile for losing them.
  ASSERT_EQ(GetFileAttributesA(kept.c_str()) & kKept, kKept) << "the attributes did not stay";
  files.replaceFile("Murivane.ini", std::vector<std::uint8_t>{'n', 'e', 'w'});
  EXPECT_EQ(folder.read("Murivane.ini"), "new");
  EXPECT_EQ(GetFileAttributesA(kept.c_str()) & kKept, kKept);
  // New content, for the backup to take.
  EXPECT_NE(GetFileAttributesA(kept.c_str()) & FILE_ATTRIBUTE_ARCHIVE, 0u);

  // No file of this name existed, so there are no attributes to carry over.
  files.replaceFile("Murivane.Dat", std::vector<std::uint8_t>{'n', 'e', 'w'});
  EXPECT_EQ(GetFileAttributesA(folder.file("Murivane.Dat").c_str()) & kKept, 0u);
}

// A folder whose path is at least `length` characters long, made of nested folders inside
// `base`; removed again with what it holds.
class LongFolder {
 public:
  LongFolder(const std::string& base, std::size_t length) : path_(base) {
    while (path_.size() < length) {
      path_ += '\\';
      // The + 1 leaves at least one letter for each folder's name. With 244 characters and a
      // length of 245, the separator makes 245 and one letter follows, ending at 246; a path thus
      // ends at most one past `length`.
      path_.append(std::min<std::size_t>(60, length + 1 - path_.size()), 'f');
      CreateDirectoryW(extended(path_).c_str(), nullptr);
      // Kept from the outermost folder inwards, so that the destructor can walk the list
      // backwards: Windows removes a folder only when it is empty.
      made_.push_back(path_);
    }
  }
  ~LongFolder() {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((extended(path_) + L"\\*").c_str(), &data);
    // The first entry comes with the opening of the search, so it is handled before FindNextFileW
    // is called. The test for folders also passes over "." and "..". Files are looked for in the
    // deepest folder alone, so a test must leave none higher up.
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &data))
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((extended(path_) + L"\\" + data.cFileName).c_str());
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder)
      RemoveDirectoryW(extended(*folder).c_str());
  }
  const std::string& str() const { return path_; }
  // Widens each char by itself, which is right for ASCII paths only. The prefix turns off the
  // system's own tidying, so the path must be full and use backslashes.
  static std::wstring extended(const std::string& path) {
    return L"\\\\?\\" + std::wstring(path.begin(), path.end());
  }

 private:
  std::string path_;
  std::vector<std::string> made_;
};

// From a folder where the save's temporary name passes MAX_PATH, and from one where the list
// file's own name does.
TEST_F(Win32FilesTest, LongFoldersKeepTheirFiles) {
  // A folder of 245 or 246 characters plus the 13 of "\Murivane.Dat" gives at most 259, which
  // still fits MAX_PATH (260 with the closing zero), while a longer temporary name does not. At
  // 300 the folder itself is past the limit.
  for (std::size_t length : {245u, 300u}) {
    SCOPED_TRACE(::testing::Message() << "folder of " << length << " characters");
    LongFolder deep(folder.str(), length);
    HostFileSystem files(deep.str(), temporary.str());
    const std::vector<std::uint8_t> content{'l', 'i', 's', 't'};
    files.writeFile("Murivane.ini", content);
    // Saved twice, because the first call creates the file and the second has one to replace.
    files.replaceFile("Murivane.Dat", content);
    files.replaceFile("Murivane.Dat", content);
    EXPECT_TRUE(files.fileExists("Murivane.Dat"));
    EXPECT_EQ(files.readFile("Murivane.Dat", 100), content);
    EXPECT_EQ(files.readFileStart(deep.str() + "\\Murivane.ini", 2).bytes,
              (std::vector<std::uint8_t>{'l', 'i'}));
    EXPECT_TRUE(files.lastWriteTime("Murivane.Dat"));
    std::vector<std::string> names;
    for (auto search = files.startSearch("", "*"); auto entry = search->next();)
      names.push_back(entry->name);
    // The order of a search is up to the file system, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Murivane.Dat", "Murivane.ini"}));
    EXPECT_TRUE(files.deleteFile("Murivane.ini"));
  }
}

// The user's temporary folder named in characters outside the ANSI code page: the temporary
// files still get a name the rest of the program can open.
TEST_F(Win32FilesTest, ATemporaryFolderOutsideTheCodePageStillTakesTemporaryFiles) {
  const std::wstring outside =
      std::filesystem::path(temporary.str()).wstring() + L"\\\u0e17\u0e14\u0e2a\u0e2d\u0e1a";
  ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
  wchar_t saved[MAX_PATH + 2];
  const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 2);
  // TMP is the first variable Windows looks at for the temporary folder. It is changed just while
  // the file system is constructed without a folder of its own, so the folder has to be settled
  // there for this test to reach it.
  SetEnvironmentVariableW(L"TMP", outside.c_str());
  HostFileSystem files(folder.str());
  // A length of 0 means TMP had no value to put back; the null pointer then removes the variable
  // again.
  SetEnvironmentVariableW(L"TMP", savedLength ? saved : nullptr);
  const std::string path = files.createTemporaryFile(".bmp");
  // A question mark is what conversion to the code page puts in place of a character it lacks, and
  // no Windows file name may contain one.
  EXPECT_EQ(path.find('?'), std::string::npos) << path;
  files.writeFile(path, std::vector<std::uint8_t>{'B', 'M'});
  EXPECT_EQ(files.readFile(path, 10), (std::vector<std::uint8_t>{'B', 'M'}));
  EXPECT_TRUE(files.deleteFile(path));
}

TEST_F(Win32FilesTest, TemporaryFilesAreNewAndUniqueInTheTemporaryFolder) {
  const std::string first = files.createTemporaryFile(".bmp");
  const std::string second = files.createTemporaryFile(".bmp");
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_THAT(path, StartsWith(temporary.file("murivane-")));
    EXPECT_TRUE(path.ends_with(".bmp"));
    // The file already exists, empty, when its name is returned.
    EXPECT_TRUE(files.readFile(path, FileSystem::kDefaultMaxRead).empty());
  }
  HostFileSystem nowhere(folder.str(), folder.file("gone"));
  try {
    nowhere.createTemporaryFile(".bmp");
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    // The caller gave no name here, so the message carries the full path that was tried.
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
  // Compared whole, so an attribute that was not set would fail the test too; the folder below is
  // tested for its one bit.
  EXPECT_EQ(found["hidden.jpg"].attributes, attr::kHidden | attr::kReadOnly | attr::kArchive);
  EXPECT_EQ(found["hidden.jpg"].size, 5u);
  EXPECT_NE(found["sub.jpg"].attributes & attr::kFolder, 0u);
  // Ten minutes forgives a slow run, yet still catches a time that is off by a whole hour of time
  // zone.
  EXPECT_NEAR(static_cast<double>(found["plain.jpg"].writeTime),
              static_cast<double>(std::time(nullptr)), 600);
  // Searching a folder that does not exist gives an empty search, not an exception.
  EXPECT_FALSE(files.startSearch(folder.file("gone") + "\\", "*")->next());
}

// Run alone under the Japanese locale (code page 932): 発表 ends in a trail byte equal to "\".
TEST(Cp932Files, AFolderEndingInATrailByteLikeTheSeparatorKeepsItsFiles) {
  // The code page belongs to the process and is not switched here, so under another one the test
  // stops before it touches any file.
  ASSERT_EQ(GetACP(), 932u);
  testing::TempFolder parent;
  // Two characters of two bytes each; the last byte, 0x5C, has the value of a backslash.
  const std::string name = "\x94\xAD\x95\x5C";
  const std::string folder = parent.str() + "\\" + name;
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // The path now ends in two bytes 0x5C, and only the second is a separator. Trimming byte by byte
  // would take both and cut the last character in half.
  HostFileSystem files(folder + "\\", parent.str());
  EXPECT_EQ(files.currentFolder(), folder);
  EXPECT_EQ(files.resolve("Murivane.Dat"), folder + "\\Murivane.Dat");
  files.replaceFile("Murivane.Dat", std::vector<std::uint8_t>{'l'});
  files.writeFile("a.bmp", std::vector<std::uint8_t>{'B'});
  EXPECT_NE(GetFileAttributesA((folder + "\\Murivane.Dat").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA((folder + "\\a.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
  // Where a join mistook the trail byte for a separator and added none, the file would land here,
  // beside the folder instead of in it.
  EXPECT_EQ(GetFileAttributesA((folder + "Murivane.Dat").c_str()), INVALID_FILE_ATTRIBUTES);
  std::vector<std::string> found;
  for (auto search = files.startSearch(folder, "*.bmp"); auto entry = search->next();)
    found.push_back(entry->name);
  EXPECT_EQ(found, std::vector<std::string>{"a.bmp"});
  // Goes up and back down by name, so the trail byte also stands in the middle of a path.
  EXPECT_TRUE(files.fileExists("..\\" + name + "\\a.bmp"));
}

TEST(Win32Files, TheCurrentFolderIsTheProcesssOwn) {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  ASSERT_GT(length, 0u);
  HostFileSystem files;
  std::string folder(buffer, length);
  // A drive's top folder, three characters like "C:\", keeps its separator; other folders are
  // expected without one.
  if (folder.size() > 3 && folder.ends_with('\\')) folder.pop_back();
  EXPECT_EQ(files.currentFolder(), folder);
  EXPECT_EQ(files.separator(), '\\');
}

}  // namespace
}  // namespace murivane
