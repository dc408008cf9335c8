/*
 * Wraps the embedded byte arrays and their sizes in spans without copying, so callers view the
 * static data itself.
 */
#include "artwork/artwork.h"

#include <cstddef>

namespace murivane::artwork {
namespace data {
// Defined in the source that embed.cmake generates.
extern const std::uint8_t sparkle_strip_bmp[];
// The arrays are declared without a bound, so sizeof cannot give their length here and each needs
// its size symbol.
extern const std::size_t sparkle_strip_bmp_size;
extern const std::uint8_t murivane_16_png[];
extern const std::size_t murivane_16_png_size;
extern const std::uint8_t murivane_32_png[];
extern const std::size_t murivane_32_png_size;
extern const std::uint8_t murivane_48_png[];
extern const std::size_t murivane_48_png_size;
}  // namespace data

std::span<const std::uint8_t> sparkleStripBmp() {
  return {data::sparkle_strip_bmp, data::sparkle_strip_bmp_size};
}

std::span<const std::uint8_t> iconPng(int size) {
  switch (size) {
    case 16:
      return {data::murivane_16_png, data::murivane_16_png_size};
    case 32:
      return {data::murivane_32_png, data::murivane_32_png_size};
    case 48:
      return {data::murivane_48_png, data::murivane_48_png_size};
    // A size of 24, for example, gets an empty span, not the nearest icon.
    default:
      return {};
  }
}

}  // namespace murivane::artwork
