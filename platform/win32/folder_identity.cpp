#include "platform/win32/folder_identity.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace murivane::win32 {
namespace {

std::string hex(std::uint64_t value, int digits) {
  char text[17];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

// The final path of an open file, upper-cased as the file system compares names, hashed
// (64-bit FNV-1a over its UTF-16 units): a key of fixed length, as the names of objects and
// windows it goes into are bounded and a path is not.
std::string finalPathKey(HANDLE folder) {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(length + 1);
  }
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (wchar_t c : path) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 0x100000001b3ull;
  }
  return "path-" + hex(hash, 16);
}

}  // namespace

std::string folderIdentity(std::wstring_view folder) {
  const std::wstring path(folder);
  // Opening follows links and junctions to the folder they lead to; the backup flag is what
  // lets a folder be opened at all.
  const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::string key;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (info.nFileIndexHigh || info.nFileIndexLow)
      key = "id-" + hex(info.dwVolumeSerialNumber, 8) + "-" + hex(info.nFileIndexHigh, 8) +
            hex(info.nFileIndexLow, 8);
    else
      key = finalPathKey(handle);
  }
  CloseHandle(handle);
  return key;
}

}  // namespace murivane::win32
