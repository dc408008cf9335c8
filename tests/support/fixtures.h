#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/bitmap.h"

namespace murivane::testing {

// A file among the fixtures (tests/fixtures/<folder>/<name>), joined with the host's separator.
inline std::string fixture(std::string_view folder, std::string_view name) {
  return (std::filesystem::path(MURIVANE_FIXTURES) / folder / name).string();
}

// The folder of the GIF fixtures (tests/fixtures/gif), and a file in it.
inline std::string gifFixtures() {
  return (std::filesystem::path(MURIVANE_FIXTURES) / "gif").string();
}
inline std::string gifFixture(std::string_view name) {
  return fixture("gif", name);
}

// A binary PPM (P6) or PGM (P5) of 8-bit samples, as ImageMagick and dwebp write the fixtures'
// references, as a 24-bit bitmap.
inline Bitmap readNetpbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  if (!in || (magic != "P6" && magic != "P5") || maxValue != 255)
    throw std::runtime_error("not an 8-bit PPM or PGM: " + path);
  const int samples = magic == "P6" ? 3 : 1;
  Bitmap bitmap(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t s[3];
      in.read(reinterpret_cast<char*>(s), samples);
      if (samples == 1) s[1] = s[2] = s[0];
      auto row = bitmap.row(y);
      row[3 * x] = s[2], row[3 * x + 1] = s[1], row[3 * x + 2] = s[0];
    }
  if (!in) throw std::runtime_error("short PPM or PGM: " + path);
  return bitmap;
}

// The largest difference of one colour channel between two pictures of the same size; -1 when
// their sizes differ.
inline int largestDifference(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int largest = 0;
  for (std::int32_t y = 0; y < a.height(); ++y)
    for (std::int32_t x = 0; x < a.width(); ++x) {
      const Rgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {p.red - q.red, p.green - q.green, p.blue - q.blue})
        largest = std::max(largest, d < 0 ? -d : d);
    }
  return largest;
}

}  // namespace murivane::testing
