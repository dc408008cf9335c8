#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace murivane::testing {

// One chunk of a PNG file: its four-letter type and its data.
struct PngChunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// A PNG file of the chunks given: the signature, then each chunk with its length and CRC.
inline std::vector<std::uint8_t> pngOf(const std::vector<PngChunk>& chunks) {
  std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(std::uint8_t(v >> shift));
  };
  for (const PngChunk& chunk : chunks) {
    put32(static_cast<std::uint32_t>(chunk.data.size()));
    const std::size_t start = file.size();
    file.insert(file.end(), chunk.type.begin(), chunk.type.end());
    file.insert(file.end(), chunk.data.begin(), chunk.data.end());
    put32(
        static_cast<std::uint32_t>(crc32(0, &file[start], static_cast<uInt>(file.size() - start))));
  }
  return file;
}

// The header chunk of an 8-bit picture of that size and colour type (2 RGB, 6 RGBA).
inline PngChunk pngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 2) {
  std::vector<std::uint8_t> data;
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) data.push_back(std::uint8_t(v >> shift));
  data.insert(data.end(), {8, colourType, 0, 0, 0});
  return {"IHDR", data};
}

// An image data chunk of the raw rows given (each a filter byte, then its samples), deflated.
inline PngChunk pngData(const std::vector<std::uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> data(size);
  compress2(data.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  data.resize(size);
  return {"IDAT", data};
}

// The colour and alpha of pixel (x, y) of patternPng's pictures: every row and column differs.
inline std::array<std::uint8_t, 4> patternPngPixel(std::uint32_t x, std::uint32_t y) {
  return {std::uint8_t(x * 7 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y),
          std::uint8_t(x + 2 * y)};
}

// A PNG of patternPngPixel's pixels, RGB (colour type 2) or RGBA (6), rows unfiltered: large
// ones are what a decoder that works in blocks of rows needs.
inline std::vector<std::uint8_t> patternPng(std::uint32_t width, std::uint32_t height,
                                            std::uint8_t colourType = 2) {
  const std::size_t channels = colourType == 6 ? 4 : 3;
  std::vector<std::uint8_t> raw;
  raw.reserve((width * channels + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x) {
      const auto pixel = patternPngPixel(x, y);
      raw.insert(raw.end(), pixel.begin(), pixel.begin() + static_cast<std::ptrdiff_t>(channels));
    }
  }
  return pngOf({pngHeader(width, height, colourType), pngData(raw), {"IEND", {}}});
}

}  // namespace murivane::testing
