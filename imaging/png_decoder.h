#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/bitmap.h"
#include "core/byte_source.h"
#include "core/error.h"
#include "core/file_system.h"

namespace murivane {

// A PNG file the library refuses: "PNG error: <the library's reason>".
class PngError : public Error {
 public:
  explicit PngError(std::string_view reason);
};

// The largest PNG file read: four bytes per pixel at the pixel bound (8-bit RGBA stored without
// compression) and room for the other chunks. A 16-bit picture that large and that noisy is
// refused as too large, as it would not fit a 32-bit program beside its bitmap anyway.
inline constexpr std::uint64_t kMaxPngFileBytes = 4 * Bitmap::kMaxPixels + (1 << 20);

// Told that rows [top, top + count) of the picture being decoded, counted from its top, are
// final: for a writer that overlaps the decode. Called on another thread than the decode's.
using RowsFinished =
    std::function<void(const Bitmap& picture, std::int32_t top, std::int32_t count)>;

// Decodes a PNG read from the source as it goes, every colour type and bit depth, palette
// transparency, 16-bit samples and Adam7 interlace, into a 24-bit bitmap: transparent pixels
// composited over black, turned the right way up as an eXIf chunk before the image data says.
// Only the bitmap and a few rows are held, never the file. A header that declares more than
// maxPixels fails before anything of that size is taken; ancillary chunks are held to a few
// megabytes and a thousand, so a flood of them fails too. Throws PngError (a source that fails
// or ends early too), or the Bitmap's "Picture too large" for a size past the bitmap's own
// bound. A large upright picture that is not interlaced is told to `finished` in blocks of rows
// from the top as they are done (others not at all); what it throws fails the decode.
Bitmap decodePng(ByteSource& source, std::int64_t maxPixels = Bitmap::kMaxPixels,
                 const RowsFinished& finished = {});

// Decodes a PNG held in memory, as above.
Bitmap decodePng(std::span<const std::uint8_t> data, std::int64_t maxPixels = Bitmap::kMaxPixels);

// Opens the file and decodes it as it is read. A file that does not begin with PNG's signature
// fails before the rest of it is read; one larger than kMaxPngFileBytes with "Picture too large:
// ...". FileOpenError when the file cannot be opened. Rows go to `finished` as decodePng says.
Bitmap decodePngFile(const FileSystem& files, std::string_view name,
                     const RowsFinished& finished = {});

}  // namespace murivane
