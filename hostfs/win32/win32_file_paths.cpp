/*
 * Works out by text alone what a Windows path means: where its root ends, what a name becomes
 * inside a folder, whether it names a device, and how a long path is spelled for the system.
 * Nearly everything rests on rootLength, whose result the other functions use as the point they
 * must not cut past. A root of 2 is ambiguous, so callers look at the characters as well. The
 * functions share no state and can be called in any order.
 */
#include "hostfs/win32/win32_file_paths.h"

#include <array>

namespace murivane::win32_path {
namespace {

wchar_t upper(wchar_t c) {
  // Only a to z change, whatever the locale; other characters compare as they are.
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool isDriveLetter(wchar_t c) {
  return (upper(c) >= 'A' && upper(c) <= 'Z');
}

// The reserved names, and the digits the COM and LPT ports take: 0 to 9 and the superscripts
// one, two and three.
bool isReservedName(std::wstring_view base) {
  std::wstring name;
  for (wchar_t c : base) name += upper(c);
  static constexpr std::array<std::wstring_view, 6> kNames = {L"CON", L"PRN",    L"AUX",
                                                              L"NUL", L"CONIN$", L"CONOUT$"};
  for (auto reserved : kNames)
    if (name == reserved) return true;
  // The length test makes name[3] exist and lets longer names such as "COM10" pass as files.
  if (name.size() != 4 || !(name.starts_with(L"COM") || name.starts_with(L"LPT"))) return false;
  const wchar_t digit = name[3];
  return (digit >= L'0' && digit <= L'9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

}  // namespace

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

std::size_t rootLength(std::wstring_view path) {
  if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':')
    return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // "\\server\share\": the server and the share belong to the root.
    std::size_t end = 2;
    // For "\\srv\share\a" the first pass ends at 6 and the second at 12. A path that stops early
    // is all root.
    for (int part = 0; part < 2; ++part) {
      while (end < path.size() && !isSeparator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

bool isAbsolute(std::wstring_view path) {
  const std::size_t root = rootLength(path);
  // A root of 2 is either "C:", which depends on the drive's current folder, or a bare "\\".
  return root >= 3 || (root == 2 && isSeparator(path[0]));
}

std::wstring withoutTrailingSeparators(std::wstring_view path) {
  const std::size_t root = rootLength(path);
  while (path.size() > root && isSeparator(path.back())) path.remove_suffix(1);
  return std::wstring(path);
}

std::wstring resolve(std::wstring_view folder, std::wstring_view name) {
  if (name.empty()) return std::wstring(folder);
  const std::size_t root = rootLength(name);
  if (isAbsolute(name) || root == 2) return std::wstring(name);
  if (root == 1) {
    // The folder's drive ("C:") or share ("\\server\share") without the separator that ends
    // its root, since the name brings its own.
    std::wstring_view drive = folder.substr(0, rootLength(folder));
    // Otherwise "C:\" and "\x" would join as "C:\\x".
    if (!drive.empty() && isSeparator(drive.back())) drive.remove_suffix(1);
    return std::wstring(drive) + std::wstring(name);
  }
  std::wstring path(folder);
  if (!path.empty() && !isSeparator(path.back())) path += kSeparator;
  return path + std::wstring(name);
}

std::wstring folderPart(std::wstring_view path) {
  const std::size_t root = rootLength(path);
  std::size_t end = path.size();
  while (end > root && !isSeparator(path[end - 1])) --end;
  return withoutTrailingSeparators(path.substr(0, end));
}

bool isDevicePath(std::wstring_view path) {
  if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
      (path[2] == L'.' || path[2] == L'?') && isSeparator(path[3]))
    return true;
  // Stopping after the drive's colon lets "C:con" be tested as "con".
  std::size_t start = path.size();
  while (start > 0 && !isSeparator(path[start - 1]) && !(start == 2 && path[1] == L':')) --start;
  std::wstring_view base = path.substr(start);
  // Cut at the first dot, so "nul.tar.gz" leaves "nul"; the loop below then trims "nul " from "nul
  // .txt".
  base = base.substr(0, base.find(L'.'));
  while (!base.empty() && (base.back() == L' ' || base.back() == L'.')) base.remove_suffix(1);
  return isReservedName(base);
}

std::wstring extendedLength(std::wstring_view fullPath) {
  const std::size_t root = rootLength(fullPath);
  // The device test keeps a path already in the "\\?\" form from getting a second prefix, since it
  // would count as absolute.
  if (isDevicePath(fullPath) || !isAbsolute(fullPath)) return std::wstring(fullPath);
  if (root >= 3 && fullPath[1] == L':') return L"\\\\?\\" + std::wstring(fullPath);
  return L"\\\\?\\UNC\\" + std::wstring(fullPath.substr(2));
}

std::int64_t secondsSince1970(std::uint64_t fileTime) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  constexpr std::int64_t k1601To1970 = 11'644'473'600;
  // Dividing before the shift rounds down for times before 1970 too, and the signed type lets
  // those come out negative.
  const auto seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond);
  return seconds - k1601To1970;
}

}  // namespace murivane::win32_path
