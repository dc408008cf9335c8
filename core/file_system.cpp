/*
 * Holds the parts of file handling that need no host calls of their own: reading a file's start,
 * joining pieces for one write, and clearing up after interrupted saves. Each is built on the
 * virtual calls of FileSystem and FileReader, so a host supplies only those.
 */
#include "core/file_system.h"

#include <algorithm>
#include <chrono>

#include "core/error.h"

namespace murivane {
namespace {

constexpr std::int64_t kRunningSaveSeconds = 60;

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isReplacementName(std::string_view name) {
  // The size must be exactly 10 + 6 = 16, which also keeps the substr below in range.
  if (!name.starts_with(kReplacementPrefix) ||
      name.size() != kReplacementPrefix.size() + kReplacementUniqueLength)
    return false;
  for (char c : name.substr(kReplacementPrefix.size()))
    if (!isLetterOrDigit(c)) return false;
  return true;
}

void removeLeftoverReplacements(FileSystem& files) {
  std::string folder = files.currentFolder();
  if (!folder.ends_with(files.separator())) folder += files.separator();
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  std::vector<std::string> leftovers;
  // Names are gathered first and the search has ended before anything is deleted, so no deletion
  // disturbs a running listing.
  for (auto search = files.startSearch(folder, std::string(kReplacementPrefix) + "*");
       auto entry = search->next();) {
    if ((entry->attributes & attr::kFolder) == 0 && isReplacementName(entry->name))
      leftovers.push_back(folder + entry->name);
  }
  // A listing need not carry the times; the few names that match are asked one by one.
  for (const auto& name : leftovers) {
    const auto written = files.lastWriteTime(name);
    // With now at 1000, a file written at 939 goes and one written at 940 stays; a file already
    // gone has no time and is skipped.
    if (written && *written < now - kRunningSaveSeconds) files.deleteFile(name);
  }
}

FileStart readStartOf(FileReader& file, std::size_t count) {
  FileStart start{std::vector<std::uint8_t>(
                      static_cast<std::size_t>(std::min<std::uint64_t>(count, file.size()))),
                  file.size()};
  // Trims the buffer when the file shrank after opening and the read came up short.
  start.bytes.resize(file.read(start.bytes));
  return start;
}

FileStart FileSystem::readFileStart(std::string_view name, std::size_t count) const {
  return readStartOf(*openFile(name), count);
}

void FileSystem::writeFilePieces(std::string_view name,
                                 std::span<const std::span<const std::uint8_t>> pieces) {
  std::vector<std::uint8_t> joined;
  for (auto piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  writeFile(name, joined);
}

}  // namespace murivane
