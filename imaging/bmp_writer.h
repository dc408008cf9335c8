#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

// A BMP file written while its bitmap is decoded, so that writing overlaps decoding: rows go
// to their places in the file as the decoder finishes them (top rows first, which the file
// holds last), the header and every row not yet written at the end. The rows go to a new file
// (FileSystem::createReplacement) that takes the name only when the bitmap is complete: a
// failure at any point, destroying it unfinished, leaves a file of that name as it was. The
// content is WriteBitmapFile's, byte for byte. FileCreateError or WriteError as the file system
// gives them.
class StreamedBitmapFile {
 public:
  StreamedBitmapFile(FileSystem& files, std::string_view name);
  StreamedBitmapFile(const StreamedBitmapFile&) = delete;
  StreamedBitmapFile& operator=(const StreamedBitmapFile&) = delete;

  // Rows [top, top + count) of the bitmap, counted from its top, are final. Each call goes on
  // from where the last ended, the first at row 0.
  void rowsFinished(const Bitmap& bitmap, std::int32_t top, std::int32_t count);
  // The whole bitmap is final: writes the rest and closes the file.
  void finish(const Bitmap& bitmap);

 private:
  void open(const Bitmap& bitmap);

  FileSystem& files_;
  std::string name_;
  std::unique_ptr<FileWriter> file_;
  std::size_t rowsOffset_ = 0;  // the header's length, where the rows begin
  std::int32_t rowsWritten_ = 0;
};

}  // namespace murivane
