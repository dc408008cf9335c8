#pragma once

#include <cstdint>
#include <span>

namespace murivane::artwork {

// The program's artwork, embedded in every build from the files in artwork/.

// The About window's sparkle strip: a 144 x 16 BMP with 256 colours, nine 16 x 16 frames
// side by side; its bottom-left pixel has the key colour.
std::span<const std::uint8_t> sparkleStripBmp();

// The program's icon (window and tray) as a PNG of size x size pixels with an alpha channel.
// Sizes 16, 32 and 48; empty for any other.
std::span<const std::uint8_t> iconPng(int size);
inline constexpr int kIconSizes[] = {16, 32, 48};

}  // namespace murivane::artwork
