#include "hostfs/win32/win32_file_paths.h"

#include <array>

namespace murivane::win32_path {
namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDriveLetter(char c) {
  return (upper(c) >= 'A' && upper(c) <= 'Z');
}

// The reserved names, and the digits the COM and LPT ports take: 0 to 9 and the superscripts
// one, two and three of the ANSI code page.
bool isReservedName(std::string_view base) {
  std::string name;
  for (char c : base) name += upper(c);
  static constexpr std::array<std::string_view, 6> kNames = {"CON", "PRN",    "AUX",
                                                             "NUL", "CONIN$", "CONOUT$"};
  for (auto reserved : kNames)
    if (name == reserved) return true;
  if (name.size() != 4 || !(name.starts_with("COM") || name.starts_with("LPT"))) return false;
  const auto digit = static_cast<unsigned char>(name[3]);
  return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

}  // namespace

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

std::size_t rootLength(std::string_view path) {
  if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':')
    return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
    // "\\server\share\": the server and the share belong to the root.
    std::size_t end = 2;
    for (int part = 0; part < 2; ++part) {
      while (end < path.size() && !isSeparator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  return !path.empty() && isSeparator(path[0]) ? 1 : 0;
}

bool isAbsolute(std::string_view path) {
  const std::size_t root = rootLength(path);
  return root >= 3 || (root == 2 && isSeparator(path[0]));
}

std::string withoutTrailingSeparators(std::string_view path) {
  const std::size_t root = rootLength(path);
  while (path.size() > root && isSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::string resolve(std::string_view folder, std::string_view name) {
  if (name.empty()) return std::string(folder);
  const std::size_t root = rootLength(name);
  if (isAbsolute(name) || root == 2) return std::string(name);
  if (root == 1) {
    // The folder's drive ("C:") or share ("\\server\share") without the separator that ends
    // its root, since the name brings its own.
    std::string_view drive = folder.substr(0, rootLength(folder));
    if (!drive.empty() && isSeparator(drive.back())) drive.remove_suffix(1);
    return std::string(drive) + std::string(name);
  }
  std::string path(folder);
  if (!path.empty() && !isSeparator(path.back())) path += kSeparator;
  return path + std::string(name);
}

std::string folderPart(std::string_view path) {
  const std::size_t root = rootLength(path);
  std::size_t end = path.size();
  while (end > root && !isSeparator(path[end - 1])) --end;
  return withoutTrailingSeparators(path.substr(0, end));
}

bool isDevicePath(std::string_view path) {
  if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
      (path[2] == '.' || path[2] == '?') && isSeparator(path[3]))
    return true;
  std::size_t start = path.size();
  while (start > 0 && !isSeparator(path[start - 1]) && !(start == 2 && path[1] == ':')) --start;
  std::string_view base = path.substr(start);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.remove_suffix(1);
  return isReservedName(base);
}

std::int64_t secondsSince1970(std::uint64_t fileTime) {
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  constexpr std::int64_t k1601To1970 = 11'644'473'600;
  const auto seconds = static_cast<std::int64_t>(fileTime / kTicksPerSecond);
  return seconds - k1601To1970;
}

}  // namespace murivane::win32_path
