#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "imaging/exif_orientation.h"

namespace murivane {

// A picture turned the right way up for its orientation (see Orientation) while its stored
// rows arrive, so that a decoder holds only the turned picture, not a second one: 2 to 4 keep
// the size, 5 to 8 swap width and height. Works on 8- and 24-bit rows; any other bit count,
// and orientation 1, keeps the rows as they are.
class OrientedRows {
 public:
  // A decoder that writes every stored row, each through target() and written(), says so in
  // rowsWhole: where rows land whole, the picture is then not zeroed before they come.
  OrientedRows(std::int32_t width, std::int32_t height, int bitsPerPixel, Orientation orientation,
               bool rowsWhole = false);

  // Where stored row y (from the top) is to be written, then written(y): the turned
  // picture's own row where the row lands whole, else a buffer that written() spreads out.
  std::span<std::uint8_t> target(std::int32_t y);
  void written(std::int32_t y);
  // Places stored row y, of the stored width, in the turned picture.
  void place(std::int32_t y, std::span<const std::uint8_t> row);

  // The turned picture (its palette is the stored one's).
  Bitmap& bitmap() { return turned_; }
  Bitmap take() { return std::move(turned_); }

 private:
  bool lands() const;
  std::int32_t turnedRow(std::int32_t y) const;

  std::int32_t width_, height_;
  Orientation orientation_;
  std::size_t pixel_;
  Bitmap turned_;
  std::vector<std::uint8_t> buffer_;
  bool unfilled_;
};

// The picture shown the right way up for its orientation, as OrientedRows turns it; the
// palette kept.
Bitmap oriented(Bitmap picture, Orientation orientation);

}  // namespace murivane
