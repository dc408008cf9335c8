#pragma once

#include <cstdint>
#include <vector>

namespace murivane::testing {

// A lossless WebP (RIFF, one VP8L chunk) of width x height pixels all of one colour, a few
// dozen bytes at any size: no transform, no colour cache, and five prefix codes of one symbol
// each, so that a pixel takes no bits at all. Bits go least significant first.
inline std::vector<std::uint8_t> flatWebP(std::uint32_t width, std::uint32_t height,
                                          std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  std::vector<std::uint8_t> bits;
  auto put = [&](std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bits.push_back(static_cast<std::uint8_t>((value >> i) & 1));
  };
  put(width - 1, 14), put(height - 1, 14), put(0, 1), put(0, 3);  // size, no alpha, version 0
  put(0, 1), put(0, 1), put(0, 1);  // no transform, no colour cache, no meta prefix codes
  for (std::uint32_t symbol : {std::uint32_t{green}, std::uint32_t{red}, std::uint32_t{blue},
                               std::uint32_t{255}, std::uint32_t{0}})
    put(1, 1), put(0, 1), put(1, 1), put(symbol, 8);  // simple code, one 8-bit symbol
  std::vector<std::uint8_t> stream{0x2F};
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= bits[i + j] << j;
    stream.push_back(byte);
  }
  const auto payload = static_cast<std::uint32_t>(stream.size());
  if (payload % 2) stream.push_back(0);  // chunks are padded to even sizes, uncounted
  auto le32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> 8 * i));
  };
  std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
  le32(file, static_cast<std::uint32_t>(12 + stream.size()));
  file.insert(file.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
  le32(file, payload);
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

}  // namespace murivane::testing
