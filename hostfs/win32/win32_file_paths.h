#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The path rules of Windows, apart from any system call so that they can be tested alone. They
// work on UTF-16, the system's own form: in a double-byte code page the second byte of a
// character may be that of "\\", so that no test on ANSI bytes can tell a separator.
namespace murivane::win32_path {

inline constexpr wchar_t kSeparator = L'\\';
// Paths from this length on go to the system in the "\\?\" form, which lifts the limit of
// MAX_PATH (260 with the end, 248 for a folder); shorter ones go as they are.
inline constexpr std::size_t kLongPath = 248;

// Windows takes "/" as well as "\".
bool isSeparator(wchar_t c);
// The length of the path's root: "C:\" 3, "C:" 2, "\\server\share\" up to and including its
// separator, a single leading separator 1, a relative path 0.
std::size_t rootLength(std::wstring_view path);
// "C:\..." or "\\server\share...": a path that names the same file whatever the current folder.
bool isAbsolute(std::wstring_view path);
// The path without trailing separators, except those of its root.
std::wstring withoutTrailingSeparators(std::wstring_view path);
// `name` as the system would find it from `folder` (an absolute path): an absolute name as it
// is, a name rooted by one separator on the folder's drive or share, a drive-relative "C:x" as
// it is (the system keeps one folder per drive), any other name inside the folder.
std::wstring resolve(std::wstring_view folder, std::wstring_view name);
// The folder part of an absolute path: "C:\a\b.txt" gives "C:\a", "C:\b.txt" gives "C:\".
std::wstring folderPart(std::wstring_view path);
// True when the path names a device rather than a file: one in the device namespaces
// ("\\.\", "\\?\") or whose last part is a reserved device name (CON, PRN, AUX, NUL, COM0-9,
// LPT0-9, CONIN$, CONOUT$), whatever its case, extension or trailing spaces and dots.
bool isDevicePath(std::wstring_view path);
// A full path (as GetFullPathNameW gives it: no "/", "." or ".." left) in the "\\?\" form:
// "C:\a" as "\\?\C:\a", "\\server\share\a" as "\\?\UNC\server\share\a"; any other path as it is.
std::wstring extendedLength(std::wstring_view fullPath);
// A FILETIME (100 ns ticks since 1601) as seconds since 1970, rounded down.
std::int64_t secondsSince1970(std::uint64_t fileTime);

}  // namespace murivane::win32_path
