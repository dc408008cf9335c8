#pragma once

#include <string>
#include <string_view>

namespace murivane::win32 {

// What tells one folder from another as the system sees them: the volume's serial number and
// the folder's own file ID, reached through any link, so that every spelling of one folder
// (another case, its short name, a link or junction to it) gives the same text. Where the
// volume keeps no file IDs, a hash of the folder's final path in upper case. At most 40
// characters; empty when the folder cannot be opened.
std::string folderIdentity(std::wstring_view folder);

}  // namespace murivane::win32
