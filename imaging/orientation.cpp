/*
 * Turns a picture while its stored rows arrive. A caller either fills the span from target() and
 * then calls written() for the same row, or hands over a finished row with place(). Where the
 * orientation keeps rows whole, target() gives the bitmap's own row; otherwise written() sends a
 * shared buffer through place(). oriented() runs place() over a bitmap that already exists.
 */
#include "imaging/orientation.h"

#include <algorithm>
#include <cstring>

namespace murivane {
namespace {

// Turning moves whole bytes per pixel, so packed depths are left alone, as are orientation numbers
// outside 2 to 8.
bool turns(int bitsPerPixel, Orientation orientation) {
  return orientation >= 2 && orientation <= 8 && (bitsPerPixel == 8 || bitsPerPixel == 24);
}

}  // namespace

// Initialising unfilled_ calls lands(), which reads orientation_, so orientation_ must stay
// declared before unfilled_.
OrientedRows::OrientedRows(std::int32_t width, std::int32_t height, int bitsPerPixel,
                           Orientation orientation, bool rowsWhole)
    : width_(width),
      height_(height),
      orientation_(turns(bitsPerPixel, orientation) ? orientation : 1),
      pixel_(static_cast<std::size_t>(bitsPerPixel / 8)),
      unfilled_(rowsWhole && lands()) {
  const std::int32_t turnedWidth = orientation_ >= 5 ? height : width;
  const std::int32_t turnedHeight = orientation_ >= 5 ? width : height;
  turned_ = unfilled_ ? Bitmap(turnedWidth, turnedHeight, bitsPerPixel, Bitmap::Unfilled{})
                      : Bitmap(turnedWidth, turnedHeight, bitsPerPixel);
  if (!lands()) buffer_.resize(Bitmap::strideFor(width, bitsPerPixel));
}

// Orientations 1 and 4 keep each row whole: as it is, or upside down.
bool OrientedRows::lands() const {
  return orientation_ == 1 || orientation_ == 4;
}

std::int32_t OrientedRows::turnedRow(std::int32_t y) const {
  return orientation_ == 4 || orientation_ == 3 ? height_ - 1 - y : y;
}

// While rows are being turned, every call returns the same buffer, so written(y) must come before
// the next target().
std::span<std::uint8_t> OrientedRows::target(std::int32_t y) {
  return lands() ? turned_.row(turnedRow(y)) : std::span<std::uint8_t>(buffer_);
}

void OrientedRows::written(std::int32_t y) {
  if (!lands()) {
    place(y, buffer_);
  } else if (unfilled_) {  // the row's padding, which no decoder writes
    const std::span<std::uint8_t> row = turned_.row(turnedRow(y));
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(std::size_t(width_) * pixel_), row.end(),
              std::uint8_t{0});
  }
}

void OrientedRows::place(std::int32_t y, std::span<const std::uint8_t> row) {
  const std::size_t pixel = pixel_;
  if (lands()) {
    const std::span<std::uint8_t> out = turned_.row(turnedRow(y));
    // A span that came from target() is already this row, and memcpy must not be given overlapping
    // ranges.
    if (out.data() != row.data()) std::memcpy(out.data(), row.data(), std::size_t(width_) * pixel);
    return;
  }
  if (orientation_ <= 3) {  // each row mirrored: 2 in its place, 3 upside down
    std::uint8_t* out = turned_.row(turnedRow(y)).data();
    for (std::int32_t x = 0; x < width_; ++x)
      std::memcpy(out + std::size_t(width_ - 1 - x) * pixel, &row[std::size_t(x) * pixel], pixel);
    return;
  }
  // 5 to 8: the stored row becomes a column, left (5, 8) or right (6, 7) of the turned
  // picture, running down (5, 6) or up (7, 8).
  const std::int32_t column = orientation_ == 5 || orientation_ == 8 ? y : height_ - 1 - y;
  const bool down = orientation_ == 5 || orientation_ == 6;
  // With orientation 6 and height 3, stored row 0 fills column 2 downwards and stored row 2 fills
  // column 0.
  for (std::int32_t x = 0; x < width_; ++x)
    std::memcpy(&turned_.row(down ? x : width_ - 1 - x)[std::size_t(column) * pixel],
                &row[std::size_t(x) * pixel], pixel);
}

Bitmap oriented(Bitmap picture, Orientation orientation) {
  if (!turns(picture.bitsPerPixel(), orientation) || picture.empty()) return picture;
  // rowsWhole stays false here: place() copies pixels only and leaves each row's padding to the
  // zeroed bitmap.
  OrientedRows rows(picture.width(), picture.height(), picture.bitsPerPixel(), orientation);
  rows.bitmap().palette() = picture.palette();
  for (std::int32_t y = 0; y < picture.height(); ++y) rows.place(y, picture.row(y));
  return rows.take();
}

}  // namespace murivane
