/*
 * Rethrows an Error from the BMP reader as UnshowablePictureError with its reason attached; other
 * exceptions pass through unchanged.
 */
#include "platform/common/bitmap_check.h"

#include "core/error.h"
#include "imaging/bmp_reader.h"

namespace murivane {

void checkShowableBitmap(const FileSystem& files, const std::string& file) {
  try {
    checkBmpFile(files, file);
  } catch (const Error& e) {
    throw UnshowablePictureError("Cannot set the wallpaper: cannot read " + file + ": " + e.what());
  }
}

}  // namespace murivane
