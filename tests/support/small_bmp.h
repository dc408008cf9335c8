#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "imaging/bmp_writer.h"

namespace murivane::testing {

// A bitmap file the program's reader takes, as every desktop is handed only those: one pixel,
// its colour drawn from `tag`, so that files of different tags differ.
inline std::vector<std::uint8_t> smallBmp(std::string_view tag) {
  Bitmap pixel(1, 1, 24);
  const std::size_t hash = std::hash<std::string_view>{}(tag);
  for (int i = 0; i < 3; ++i) pixel.row(0)[i] = static_cast<std::uint8_t>(hash >> (8 * i));
  std::vector<std::uint8_t> file = bitmapFileHeader(pixel);
  file.insert(file.end(), pixel.bits().begin(), pixel.bits().end());
  return file;
}

}  // namespace murivane::testing
