/*
 * Finds the orientation value in an Exif block by walking the first TIFF directory. The header
 * fixes the byte order, which every later read depends on, and a block that fails a check yields 1
 * instead of an error.
 */
#include "imaging/exif_orientation.h"

#include <algorithm>
#include <cstring>

namespace murivane {
namespace {

constexpr std::uint8_t kExifPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

// Reads TIFF's integers in the byte order the block's header names.
struct TiffReader {
  std::span<const std::uint8_t> bytes;
  bool bigEndian;

  // Does no bounds check, so callers must first make sure that `at` + `width` lies within the
  // block. Little-endian bytes are taken from the last: 12 01 gives 0x0112.
  std::uint32_t read(std::size_t at, int width) const {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
      const std::uint8_t b = bytes[at + (bigEndian ? i : width - 1 - i)];
      value = value << 8 | b;
    }
    return value;
  }
};

}  // namespace

Orientation exifOrientation(std::span<const std::uint8_t> block) {
  if (block.size() >= sizeof kExifPrefix &&
      std::memcmp(block.data(), kExifPrefix, sizeof kExifPrefix) == 0)
    block = block.subspan(sizeof kExifPrefix);
  if (block.size() < 8) return 1;
  TiffReader tiff{block, block[0] == 'M'};
  if (!((block[0] == 'I' && block[1] == 'I') || (block[0] == 'M' && block[1] == 'M')) ||
      tiff.read(2, 2) != 42)
    return 1;
  const std::uint32_t directory = tiff.read(4, 4);
  // Leaves room for the 2-byte entry count and keeps the subtraction below from wrapping.
  if (directory > block.size() - 2) return 1;
  // With 26 bytes and the directory at 8, (26 - 8 - 2) / 12 = 1 entry is read, even if the count
  // says 5.
  const std::size_t fitting = (block.size() - directory - 2) / kEntryBytes;
  const std::size_t entries = std::min<std::size_t>(tiff.read(directory, 2), fitting);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + i * kEntryBytes;
    if (tiff.read(entry, 2) != kOrientationTag) continue;
    if (tiff.read(entry + 2, 2) != kShortType || tiff.read(entry + 4, 4) != 1) return 1;
    // Reading all 4 bytes would turn a big-endian 6 into 0x60000.
    const std::uint32_t value = tiff.read(entry + 8, 2);  // a short sits at the field's start
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : 1;
  }
  return 1;
}

}  // namespace murivane
