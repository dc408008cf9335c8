#pragma once

#include <cstdint>
#include <span>

namespace murivane {

// How a picture's stored rows are turned to show it the right way up, as Exif's orientation
// tag says: 1 as stored, 2 mirrored left to right, 3 turned half round, 4 mirrored top to
// bottom, 5 mirrored along the main diagonal, 6 turned a quarter clockwise, 7 mirrored along the
// other diagonal, 8 turned a quarter anticlockwise.
using Orientation = int;

// The orientation an Exif block gives: tag 0x0112 of its first TIFF directory (IFD0). The block
// is the TIFF data itself, or that data after "Exif\0\0" (as JPEG's APP1 segment and some WebP
// writers have it). A missing, broken or hostile block, or a value outside 1 to 8, gives 1:
// the block is a hint, never a reason to refuse the picture. Every offset is checked against
// the block's end; the work is bounded by the directory's entries that fit the block.
Orientation exifOrientation(std::span<const std::uint8_t> block);

}  // namespace murivane
