/*
 * Builds the header of an uncompressed BMP file and writes a bitmap behind it, either in one go or
 * piece by piece during decoding. The bitmap's rows are already in file order, so they are written
 * straight from its memory. The streamed form creates its file on first use, and its offsets hold
 * only if each call passes a bitmap of the same size and depth.
 */
#include "imaging/bmp_writer.h"

#include <array>
#include <span>

#include "core/little_endian.h"

namespace murivane {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

}  // namespace

std::vector<std::uint8_t> bitmapFileHeader(const Bitmap& bitmap) {
  int bits = bitmap.bitsPerPixel();
  std::uint32_t tableEntries = bits <= 8 ? std::uint32_t{1} << bits : 0;
  // The rows start right after the table: at 4 bits that is 14 + 40 + 4 * 16 = 118, at 24 bits,
  // without a table, 54.
  std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * tableEntries;
  auto imageSize = static_cast<std::uint32_t>(bitmap.bits().size());

  std::vector<std::uint8_t> out;
  out.reserve(offset);
  out.push_back('B');
  out.push_back('M');
  appendLe32(out, offset + imageSize);
  appendLe32(out, 0);  // two reserved words
  appendLe32(out, offset);
  appendLe32(out, kInfoHeaderSize);
  appendLe32(out, static_cast<std::uint32_t>(bitmap.width()));
  appendLe32(out, static_cast<std::uint32_t>(bitmap.height()));  // positive: rows bottom-up
  appendLe16(out, 1);                                            // planes
  appendLe16(out, static_cast<std::uint32_t>(bits));
  appendLe32(out, 0);  // no compression
  appendLe32(out, imageSize);
  appendLe32(out, 0);  // horizontal resolution
  appendLe32(out, 0);  // vertical resolution
  appendLe32(out, tableEntries);
  appendLe32(out, 0);  // important colours
  const auto& palette = bitmap.palette();
  for (std::uint32_t i = 0; i < tableEntries; ++i) {
    // A short palette is padded so that the table keeps the length `offset` was computed from.
    Rgb colour = i < palette.size() ? palette[i] : Rgb{};
    out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
  }
  return out;
}

void WriteBitmapFile(FileSystem& files, const Bitmap& bitmap, std::string_view name) {
  if (bitmap.empty()) {
    files.writeFile(name, {});
    return;
  }
  std::vector<std::uint8_t> header = bitmapFileHeader(bitmap);
  std::array<std::span<const std::uint8_t>, 2> pieces{header, bitmap.bits()};
  files.writeFilePieces(name, pieces);
}

}  // namespace murivane

namespace murivane {

StreamedBitmapFile::StreamedBitmapFile(FileSystem& files, std::string_view name)
    : files_(files), name_(name) {}

void StreamedBitmapFile::open(const Bitmap& bitmap) {
  // Both public methods call this first, so finish works even when no rows were reported.
  if (file_) return;
  file_ = files_.createReplacement(name_);
  rowsOffset_ = bitmapFileHeader(bitmap).size();
}

void StreamedBitmapFile::rowsFinished(const Bitmap& bitmap, std::int32_t top, std::int32_t count) {
  open(bitmap);
  // Row y from the top lies (height - 1 - y) strides into the rows, after the header.
  const std::size_t stride = bitmap.stride();
  // The block begins at its lowest row: rows [0, 4) of 10 fill strides 6 to 9, and 10 - 0 - 4 = 6.
  const std::size_t first = static_cast<std::size_t>(bitmap.height() - top - count) * stride;
  file_->writeAt(rowsOffset_ + first,
                 bitmap.bits().subspan(first, static_cast<std::size_t>(count) * stride));
  // Set rather than added to, which relies on the calls following on from one another.
  rowsWritten_ = top + count;
}

void StreamedBitmapFile::finish(const Bitmap& bitmap) {
  open(bitmap);
  if (!bitmap.empty()) {
    file_->writeAt(0, bitmapFileHeader(bitmap));
    // What remains is the bottom of the picture, which comes first in memory: with 7 of 10 rows
    // written, the first 3 strides.
    file_->writeAt(rowsOffset_,
                   bitmap.bits().first(static_cast<std::size_t>(bitmap.height() - rowsWritten_) *
                                       bitmap.stride()));
  }
  file_->close();
}

}  // namespace murivane
