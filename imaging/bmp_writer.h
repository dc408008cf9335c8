#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/file_system.h"

namespace murivane {

// The start of the bitmap's uncompressed Windows BMP file: file header, 40-byte info header
// and, for 8 bits or fewer, a colour table of exactly 2^bits entries (the palette first, the
// rest zero). The pixel rows, bits(), follow it unchanged.
std::vector<std::uint8_t> bitmapFileHeader(const Bitmap& bitmap);

// Creates or replaces the file with the bitmap as BMP; a bitmap without pixels gives a file of
// zero length. FileCreateError or WriteError, as the file system gives them.
void WriteBitmapFile(FileSystem& files, const Bitmap& bitmap, std::string_view name);

}  // namespace murivane
