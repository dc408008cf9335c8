#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace murivane::testing {

using Bytes = std::vector<std::uint8_t>;

// The concatenation of byte strings.
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

inline Bytes text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Payload split into data sub-blocks of at most 255 bytes, each after its length byte, then the
// zero-length terminator when asked.
inline Bytes subBlocks(std::span<const std::uint8_t> payload, bool terminator = true) {
  Bytes out;
  for (std::size_t at = 0; at < payload.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, payload.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), payload.begin() + at, payload.begin() + at + n);
  }
  if (terminator) out.push_back(0);
  return out;
}

// A GIF raster (code size byte, sub-blocks) that codes every pixel as its own literal code,
// starting with a clear code and clearing again before the table fills. The codes are packed
// least significant bit first at the width a decoder will expect, so a correct decoder gives
// back exactly `pixels`. Without an end code the data simply stops after the last pixel.
inline Bytes lzwLiteral(int codeSize, std::span<const std::uint8_t> pixels, bool endCode = true) {
  const int clear = 1 << codeSize;
  Bytes payload;
  std::uint32_t buffer = 0;
  int bits = 0;
  int width = codeSize + 1;
  int next = clear + 2;
  bool first = true;
  auto put = [&](int code) {
    buffer |= static_cast<std::uint32_t>(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, buffer >>= 8)
      payload.push_back(static_cast<std::uint8_t>(buffer));
  };
  auto reset = [&] {
    put(clear);
    width = codeSize + 1;
    next = clear + 2;
    first = true;
  };
  reset();
  for (auto p : pixels) {
    if (next >= 4095) reset();
    put(p);
    if (!first && ++next >= (1 << width) && width < 12) ++width;
    first = false;
  }
  if (endCode) put(clear + 1);
  if (bits > 0) payload.push_back(static_cast<std::uint8_t>(buffer));
  Bytes out{static_cast<std::uint8_t>(codeSize)};
  auto blocks = subBlocks(payload);
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

// A GIF raster of at least `pixels` pixels of index 0 in few bytes, an LZW bomb: after the clear
// code and a 0, each code is the one the table is about to enter (a string one pixel longer
// than the last); once the table is full, its longest string again and again. The codes are
// packed at the width a decoder will expect.
inline Bytes lzwRunOfZeros(int codeSize, std::uint64_t pixels) {
  const int clear = 1 << codeSize;
  Bytes payload;
  std::uint64_t buffer = 0;
  int bits = 0, width = codeSize + 1, next = clear + 2;
  auto put = [&](int code) {
    buffer |= static_cast<std::uint64_t>(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, buffer >>= 8)
      payload.push_back(static_cast<std::uint8_t>(buffer));
  };
  put(clear);
  put(0);
  std::uint64_t produced = 1;
  while (produced < pixels) {
    const bool full = next == 4096;
    const int code = full ? 4095 : next;
    put(code);
    produced += static_cast<std::uint64_t>(code - clear);  // code c codes c - clear pixels
    if (!full && ++next == (1 << width) && width < 12) ++width;
  }
  put(clear + 1);
  if (bits > 0) payload.push_back(static_cast<std::uint8_t>(buffer));
  Bytes out{static_cast<std::uint8_t>(codeSize)};
  auto blocks = subBlocks(payload);
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

}  // namespace murivane::testing
