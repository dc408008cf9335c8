#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace murivane::testing {

// Samples of a picture, top row first, `components` bytes a pixel: 1 gray, 3 red green blue,
// 4 CMYK as stored in files with an Adobe marker (inverted).
struct Samples {
  int width = 0;
  int height = 0;
  int components = 3;
  std::vector<std::uint8_t> bytes;
};

// A picture with gradients and fine detail, so that quantization and dithering have work.
Samples Pattern(int width, int height, int components);

// Encodes the samples as JPEG with the library itself, so tests make their own files.
std::vector<std::uint8_t> EncodeJpeg(const Samples& samples, bool progressive = false,
                                     int quality = 90);

}  // namespace murivane::testing
