/*
 * Keeps a command line of the program's path and a folder in one value of the user's Run key.
 * Writing makes the folder absolute and quotes both parts; checking splits the stored line again
 * and compares folders by identity, not by spelling. Removal goes through that check first.
 * Nothing is kept between calls: a check or a change opens the key afresh.
 */
#include "platform/win32/login_start.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/error.h"
#include "platform/win32/folder_identity.h"
#include "platform/win32/message_target.h"

namespace murivane::win32::login_start {
namespace {

// The Run key of the user, opened for `access`; null when it is not there to read.
class RunKey {
 public:
  // With `create` the key is made if absent and a failure throws; without it any failure, a
  // refused access included, leaves a null handle that the caller must test.
  explicit RunKey(REGSAM access, bool create = false) {
    const LONG status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, access,
                                                 nullptr, &key_, nullptr)
                               : RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, access, &key_);
    if (status != ERROR_SUCCESS) {
      key_ = nullptr;
      if (create) throw Error(systemMessage(static_cast<DWORD>(status)));
    }
  }
  ~RunKey() {
    if (key_) RegCloseKey(key_);
  }
  RunKey(const RunKey&) = delete;
  RunKey& operator=(const RunKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

std::wstring programPath() {
  // A length that fills the buffer means the path was cut off, so the buffer doubles, from 260
  // characters to 520 and so on, until path and terminator fit.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw Error(systemMessage(GetLastError()));
    if (length < path.size()) return std::wstring(path.data(), length);
    path.resize(path.size() * 2);
  }
}

std::wstring fullPath(std::wstring_view name) {
  const std::wstring path(name);
  // This length counts the terminator, the second call's does not, so a result that fits is
  // strictly smaller. On failure the name is used as given.
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring result(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, result.data(), nullptr);
  if (written == 0 || written >= length) return path;
  result.resize(written);
  return result;
}

// The value's text, environment variables expanded for an expandable one.
std::optional<std::wstring> storedCommand() {
  RunKey key(KEY_QUERY_VALUE);
  if (!key.get()) return std::nullopt;
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key.get(), kValueName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::nullopt;
  // Ten stored bytes give five characters and one spare zero; the second query is told of the ten
  // only, so the zero survives.
  std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>((text.size() - 1) * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), kValueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                       &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  // The stored text need not end in a terminator; the extra one above ends it.
  std::wstring command(text.data());
  if (type == REG_SZ) return command;
  const DWORD length = ExpandEnvironmentStringsW(command.c_str(), nullptr, 0);
  std::wstring expanded(length, L'\0');
  if (length == 0 || ExpandEnvironmentStringsW(command.c_str(), expanded.data(), length) > length)
    return command;
  expanded.resize(length - 1);
  return expanded;
}

}  // namespace

// Backslashes are counted, not written, until the next character settles how many are needed: in
// a\"b the one before the quote becomes three, in a\b it stays one.
std::wstring quoted(std::wstring_view argument) {
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each stands for two, and the quote is
    // escaped by one more.
    result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(2 * backslashes, L'\\');
  return result + L"\"";
}

std::wstring command(std::wstring_view program, std::wstring_view folder) {
  return quoted(program) + L" " + quoted(folder);
}

std::wstring folderOf(std::wstring_view commandLine) {
  // The system takes an empty line as the current program's name alone.
  if (commandLine.empty()) return {};
  const std::wstring line(commandLine);
  int count = 0;
  std::unique_ptr<LPWSTR, decltype(&LocalFree)> parts(CommandLineToArgvW(line.c_str(), &count),
                                                      &LocalFree);
  if (!parts || count < 2) return {};
  return parts.get()[1];
}

bool startsFolder(std::wstring_view folder) {
  const std::optional<std::wstring> stored = storedCommand();
  if (!stored) return false;
  const std::wstring started = folderOf(*stored);
  if (started.empty()) return false;
  const std::string identity = folderIdentity(folder);
  // A folder without an identity never matches; otherwise two folders that both lack one would
  // count as the same.
  return !identity.empty() && folderIdentity(started) == identity;
}

void setFolder(std::wstring_view folder) {
  RunKey key(KEY_SET_VALUE, true);
  // The folder is made absolute because the command runs in a later session, whose current folder
  // may be another.
  const std::wstring text = command(programPath(), fullPath(folder));
  const LONG status =
      RegSetValueExW(key.get(), kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) throw Error(systemMessage(static_cast<DWORD>(status)));
}

void removeFolder(std::wstring_view folder) {
  if (!startsFolder(folder)) return;
  RunKey key(KEY_SET_VALUE);
  if (!key.get()) return;
  const LONG status = RegDeleteValueW(key.get(), kValueName);
  // The value may have gone since the check above; the aim is reached then, so it is no failure.
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
    throw Error(systemMessage(static_cast<DWORD>(status)));
}

}  // namespace murivane::win32::login_start
