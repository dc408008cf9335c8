#include "catalogue/dirscan.h"

#include <array>

#include "core/collation.h"

namespace murivane {
namespace {

// Iterative match with one backtrack point: each "*" only ever moves forward, so the cost
// stays at most name length times mask length even for hostile masks.
bool globMatch(std::string_view name, std::string_view mask) {
  std::size_t n = 0, m = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == '?' || foldCase(mask[m]) == foldCase(name[n]))) {
      ++m;
      ++n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The folder with exactly one separator at the end, however many the caller gave; empty means
// the current folder.
std::string searchFolder(const FileSystem& files, std::string_view folder) {
  const char separator = files.separator();
  std::string path(folder.empty() ? files.currentFolder() : folder);
  while (path.size() > 1 && path.ends_with(separator) && path[path.size() - 2] == separator)
    path.pop_back();
  if (!path.ends_with(separator)) path += separator;
  return path;
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
  if (globMatch(name, mask)) return true;
  // As on the host the program was made for, a trailing ".*" also matches names without an
  // extension, so the default mask "*.*" finds every file.
  return mask.ends_with(".*") && globMatch(name, mask.substr(0, mask.size() - 2));
}

void ScanFolder(const FileSystem& files, std::string_view folder, std::string_view mask,
                bool /*descend: no caller searches subfolders*/, const ScanCallback& callback) {
  const std::string path = searchFolder(files, folder);
  const std::string_view pattern = mask.empty() ? std::string_view("*.*") : mask;

  auto search = files.startSearch(path, pattern);
  while (auto entry = search->next()) {
    if (entry->attributes & (attr::kFolder | attr::kVolumeLabel)) continue;
    if (!matchesMask(entry->name, pattern)) continue;
    if (!callback(path, *entry)) break;
  }
}

// One pass over the folder does the work of the scans: each entry of a large folder is read
// and looked at once instead of once per mask.
NameStore listPictures(const FileSystem& files, std::string_view folder) {
  constexpr std::array<std::string_view, 8> kMasks = {"*.bmp",  "*.jpg", "*.jpeg", "*.jpe",
                                                      "*.jfif", "*.gif", "*.png",  "*.webp"};
  std::array<NameStore, kMasks.size()> groups;
  ScanFolder(files, folder, "*", false, [&](const std::string&, const SearchRecord& entry) {
    for (std::size_t i = 0; i < kMasks.size(); ++i)
      if (matchesMask(entry.name, kMasks[i])) groups[i].append(entry.name, false);
    return true;
  });
  NameStore all = std::move(groups[0]);
  for (std::size_t i = 1; i < groups.size(); ++i)
    for (int n = 0; n < groups[i].count(); ++n) all.append(groups[i].name(n), false);
  return all;
}

}  // namespace murivane
