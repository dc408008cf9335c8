#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The path rules of Windows, apart from any system call so that they can be tested alone.
namespace murivane::win32_path {

inline constexpr char kSeparator = '\\';

// Windows takes "/" as well as "\".
bool isSeparator(char c);
// The length of the path's root: "C:\" 3, "C:" 2, "\\server\share\" up to and including its
// separator, a single leading separator 1, a relative path 0.
std::size_t rootLength(std::string_view path);
// "C:\..." or "\\server\share...": a path that names the same file whatever the current folder.
bool isAbsolute(std::string_view path);
// The path without trailing separators, except those of its root.
std::string withoutTrailingSeparators(std::string_view path);
// `name` as the system would find it from `folder` (an absolute path): an absolute name as it
// is, a name rooted by one separator on the folder's drive or share, a drive-relative "C:x" as
// it is (the system keeps one folder per drive), any other name inside the folder.
std::string resolve(std::string_view folder, std::string_view name);
// The folder part of an absolute path: "C:\a\b.txt" gives "C:\a", "C:\b.txt" gives "C:\".
std::string folderPart(std::string_view path);
// True when the path names a device rather than a file: one in the device namespaces
// ("\\.\", "\\?\") or whose last part is a reserved device name (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, CONIN$, CONOUT$), whatever its case, extension or trailing spaces and dots.
bool isDevicePath(std::string_view path);
// A FILETIME (100 ns ticks since 1601) as seconds since 1970, rounded down.
std::int64_t secondsSince1970(std::uint64_t fileTime);

}  // namespace murivane::win32_path
