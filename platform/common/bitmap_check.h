#pragma once

#include <string>

#include "core/file_system.h"

namespace murivane {

// The check every backend makes of a bitmap file before the desktop gets it: the program's own
// BMP reader takes it (its headers, read from the start of the file). Else
// UnshowablePictureError "Cannot set the wallpaper: cannot read <file>: <the reader's reason>",
// and the desktop is not asked.
void checkShowableBitmap(const FileSystem& files, const std::string& file);

}  // namespace murivane
