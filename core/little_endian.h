#pragma once

#include <cstdint>
#include <vector>

namespace murivane {

// Appends numbers in the little-endian order of the Windows file formats.
inline void appendLe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
inline void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  appendLe16(out, value & 0xFFFF);
  appendLe16(out, value >> 16);
}

}  // namespace murivane
