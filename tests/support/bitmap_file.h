#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "imaging/bmp_writer.h"

namespace murivane::testing {

// The BMP file of a bitmap, as the wallpaper call must see it.
inline std::vector<std::uint8_t> fileOf(const Bitmap& bitmap) {
  std::vector<std::uint8_t> file = bitmapFileHeader(bitmap);
  file.insert(file.end(), bitmap.bits().begin(), bitmap.bits().end());
  return file;
}

}  // namespace murivane::testing
