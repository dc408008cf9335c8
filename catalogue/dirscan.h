#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalogue/name_store.h"
#include "core/file_system.h"

namespace murivane {

// Receives the searched folder (ending in one separator) and one found file; answers whether
// the scan goes on.
using ScanCallback = std::function<bool(const std::string& folder, const SearchRecord& entry)>;

// Hands each file of one folder whose name matches the wildcard mask to the callback, at the
// moment it is found. Folders and volume labels are skipped; hidden, system and read-only
// files are not. An empty folder means the current one, an empty mask "*.*". A missing or
// unreadable folder is no failure. A failure raised by the callback ends the scan and passes on.
void ScanFolder(const FileSystem& files, std::string_view folder, std::string_view mask,
                bool descend, const ScanCallback& callback);

// The names the scans of the folder's pictures find, masks "*.bmp", "*.jpg", "*.jpeg",
// "*.jpe", "*.jfif", "*.gif", "*.png" and "*.webp" in that order, without subfolders: the BMP
// files first, then the JPEG files of each name, then the GIF, PNG and WebP files, each group
// in the folder's order (the catalogue sorts them by name). No name is marked.
NameStore listPictures(const FileSystem& files, std::string_view folder);

// The host's wildcard rule on every host: "*" any run, "?" one character, letters without
// regard to case.
bool matchesMask(std::string_view name, std::string_view mask);

}  // namespace murivane
