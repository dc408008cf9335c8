/*
 * Clears replacement files left behind in the current folder and supplies the read and write
 * helpers that file systems share. The cleanup selects by name first and by age second. readToEnd
 * reaches the file only through the caller's callback, and writeFilePieces falls back on
 * writeFile.
 */
#include "platform/file_system.h"

#include <algorithm>
#include <chrono>

#include "platform/error.h"
#include "platform/host_file_system.h"

namespace murivane {
namespace {

// A younger replacement file may belong to a save still running, so it is left alone.
constexpr std::int64_t kRunningSaveSeconds = 60;

bool isLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isReplacementName(std::string_view name) {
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
  // Names are collected first, so that nothing is deleted while the search is still walking the
  // folder.
  std::vector<std::string> leftovers;
  for (auto search = files.startSearch(folder, std::string(kReplacementPrefix) + "*");
       auto entry = search->next();) {
    // The mask also lets longer names through; the exact length and character check decides.
    if ((entry->attributes & attr::kFolder) == 0 && isReplacementName(entry->name))
      leftovers.push_back(folder + entry->name);
  }
  // A listing need not carry the times; the few names that match are asked one by one.
  for (const auto& name : leftovers) {
    const auto written = files.lastWriteTime(name);
    // A file whose time is unavailable is kept. With now at 1000, one written at 939 goes and one
    // written at 940 stays.
    if (written && *written < now - kRunningSaveSeconds) files.deleteFile(name);
  }
}

std::vector<std::uint8_t> readToEnd(
    std::uint64_t size, std::size_t maxBytes,
    const std::function<std::size_t(std::span<std::uint8_t>)>& readInto) {
  if (size > maxBytes) throw ReadError();
  std::vector<std::uint8_t> content;
  // Room for the end-of-file probe below, so that reading a file never copies it once more.
  content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size + 65536)));
  content.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  for (;;) {
    // The stated size may be out of date, so a full buffer grows and only a read of 0 ends the
    // file. With size 10 and a large limit, the buffer grows to 65546, the next read gives 0 and
    // the result is cut back to 10.
    if (done == content.size()) {
      if (content.size() >= maxBytes) break;
      content.resize(std::min(maxBytes, content.size() + 65536));
    }
    const std::size_t read = readInto(std::span(content).subspan(done));
    if (read == 0) break;
    done += read;
  }
  content.resize(done);
  return content;
}

void FileSystem::writeFilePieces(std::string_view name,
                                 std::span<const std::span<const std::uint8_t>> pieces) {
  std::vector<std::uint8_t> joined;
  for (auto piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  writeFile(name, joined);
}

}  // namespace murivane
