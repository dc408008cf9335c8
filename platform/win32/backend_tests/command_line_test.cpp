// The command line's arguments as the program takes them, and the login start's command line
// read back by the system's own split.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "platform/win32/ansi_text.h"
#include "platform/win32/command_line_arguments.h"
#include "platform/win32/folder_identity.h"
#include "platform/win32/login_start.h"

namespace murivane::win32 {
namespace {

namespace fs = std::filesystem;
constexpr UINT kWestern = 1252, kShiftJis = 932;

// Each line is split by the system's quoting rules and then encoded. In the third case two
// backslashes stand before the closing quote: they yield one backslash, and the quote still ends
// the argument.
TEST(SplitCommandLine, GivesTheArgumentsAfterTheProgramInTheCodePage) {
  struct Case {
    const wchar_t* line;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {L"Murivane.exe", {}},
      {L"\"C:\\Program Files\\Murivane.exe\" --help", {"--help"}},
      {L"Murivane.exe \"C:\\My Pictures\\\\\"", {"C:\\My Pictures\\"}},
      {L"Murivane.exe C:\\caf\u00e9 /?", {"C:\\caf\xe9", "/?"}},
      // A look-alike would name another folder: what the code page lacks becomes "?".
      {L"Murivane.exe C:\\\u0141odz", {"C:\\?odz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(splitCommandLine(c.line, kWestern), c.expected);
  }
  // The second byte of this character is 0x5C, the same value as a backslash. It has to come
  // through as half of the character, not as a path separator.
  EXPECT_EQ(splitCommandLine(L"Murivane.exe C:\\\u8868", kShiftJis),
            std::vector<std::string>{"C:\\\x95\x5c"});
}

TEST(SplitCommandLine, AFolderOutsideTheCodePageIsGivenByItsShortName) {
  const fs::path folder = fs::temp_directory_path() / L"murivane-\u0141\u00f3d\u017a";
  fs::create_directories(folder);
  const std::wstring line = L"Murivane.exe \"" + folder.wstring() + L"\"";
  const std::vector<std::string> arguments = splitCommandLine(line.c_str(), kWestern);
  ASSERT_EQ(arguments.size(), 1u);
  // A "?" would mean that a character was replaced, and the argument would no longer name the
  // folder.
  EXPECT_EQ(arguments[0].find('?'), std::string::npos) << arguments[0];
  // The short name is spelt differently from the long one, so the two are compared as folders, not
  // as text.
  EXPECT_EQ(folderIdentity(widened(arguments[0], kWestern)), folderIdentity(folder.wstring()));
  fs::remove(folder);
}

// A failure is nullopt, which keeps it apart from the empty text, whose exact spelling is the
// empty string.
TEST(ExactlyInCodePage, RefusesWhatTheCodePageCannotSpell) {
  EXPECT_EQ(exactlyInCodePage(L"caf\u00e9", kWestern), "caf\xe9");
  EXPECT_EQ(exactlyInCodePage(L"\u0141", kWestern), std::nullopt);
  EXPECT_EQ(exactlyInCodePage(L"\u8868", kShiftJis), "\x95\x5c");
  EXPECT_EQ(exactlyInCodePage(L"", kWestern), "");
}

// A round trip: command() writes the line and folderOf() must read back the very same folder. The
// folders chosen are the ones quoting can spoil: with spaces, with one or two backslashes at the
// end, and with a quote inside.
TEST(LoginStartCommand, TheSystemSplitsItIntoTheProgramAndTheFolder) {
  const wchar_t* folders[] = {L"C:\\Pictures", L"C:\\", L"\\\\server\\share\\My Pictures\\",
                              L"D:\\a b\\\\", L"C:\\odd\"name"};
  for (const wchar_t* folder : folders) {
    const std::wstring line = login_start::command(L"C:\\Program Files\\Murivane.exe", folder);
    EXPECT_EQ(login_start::folderOf(line), folder) << fs::path(line).string();
  }
  EXPECT_EQ(login_start::command(L"C:\\M.exe", L"C:\\"), L"\"C:\\M.exe\" \"C:\\\\\"");
  // A line that names only the program, or nothing at all, gives an empty folder.
  EXPECT_EQ(login_start::folderOf(L"\"C:\\M.exe\""), L"");
  EXPECT_EQ(login_start::folderOf(L""), L"");
}

// Works on its own copy, as CharUpperBuffW changes the characters in place.
std::wstring upperCase(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

TEST(FolderIdentity, EverySpellingOfOneFolderIsTheSameFolder) {
  const fs::path folder = fs::temp_directory_path() / L"Murivane-Identity";
  const fs::path other = fs::temp_directory_path() / L"Murivane-Other";
  fs::create_directories(folder / L"inner");
  fs::create_directories(other);
  const std::string identity = folderIdentity(folder.wstring());
  // Checked before the comparisons: a folder that cannot be found has an empty identity, and two
  // empty ones would compare equal.
  EXPECT_FALSE(identity.empty());
  const std::wstring spellings[] = {
      (fs::temp_directory_path() / L"MURIVANE-IDENTITY").wstring(),
      folder.wstring() + L"\\",
      (folder / L"inner" / L"..").wstring(),
      folder.generic_wstring(),
      upperCase(folder.wstring()),
  };
  for (const std::wstring& spelling : spellings)
    EXPECT_EQ(folderIdentity(spelling), identity) << fs::path(spelling).string();
  EXPECT_NE(folderIdentity(other.wstring()), identity);
  EXPECT_EQ(folderIdentity((folder / L"missing").wstring()), "");
  fs::remove_all(folder);
  fs::remove_all(other);
}

// There is a single entry, so the steps build on each other and their order matters: set for the
// first folder, moved to the second, then removed.
TEST(LoginStart, OneEntryNamesOneFolderAndMovesWithTheTick) {
  const fs::path first = fs::temp_directory_path() / L"Murivane-Login-A";
  const fs::path second = fs::temp_directory_path() / L"Murivane-Login-B";
  fs::create_directories(first);
  fs::create_directories(second);
  const std::wstring firstUpper = (fs::temp_directory_path() / L"MURIVANE-LOGIN-A").wstring();

  login_start::setFolder(first.wstring());
  EXPECT_TRUE(login_start::startsFolder(first.wstring()));
  EXPECT_TRUE(login_start::startsFolder(firstUpper));
  EXPECT_FALSE(login_start::startsFolder(second.wstring()));

  // Ticked in another folder: the entry moves there.
  login_start::setFolder(second.wstring());
  EXPECT_FALSE(login_start::startsFolder(first.wstring()));
  EXPECT_TRUE(login_start::startsFolder(second.wstring()));
  // Unticked where it is not: the other folder's entry stays.
  login_start::removeFolder(first.wstring());
  EXPECT_TRUE(login_start::startsFolder(second.wstring()));
  login_start::removeFolder(second.wstring());
  EXPECT_FALSE(login_start::startsFolder(second.wstring()));
  // Removing once more, with no entry left for the folder, must be harmless.
  login_start::removeFolder(second.wstring());

  fs::remove(first);
  fs::remove(second);
}

}  // namespace
}  // namespace murivane::win32
