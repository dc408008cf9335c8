#pragma once

#include <pixman.h>

#include <memory>

#include "imaging/bmp_reader.h"

namespace murivane::qt {

// The picture scaled to cover a screen keeping its proportions, centred, what overflows
// cropped; bilinear, with the edge pixels extended rather than faded. A picture of the screen's
// own size is copied unscaled, row by row. Pixman reads the rows where they are: 1- and 4-bit
// rows are turned in place to its pixel order as the cover is made, so the picture's rows are
// changed, and they must outlive the cover.
class ScreenCover {
 public:
  ScreenCover(BitmapRows& picture, int screenWidth, int screenHeight);
  ~ScreenCover();
  ScreenCover(const ScreenCover&) = delete;
  ScreenCover& operator=(const ScreenCover&) = delete;

  // Draws the screen's rows [top, top + rows) into the first rows of `band`, an image of the
  // screen's width in any format pixman writes, so that the screen can be drawn a part at a
  // time.
  void draw(pixman_image_t* band, int top, int rows) const;

 private:
  struct Source;
  BitmapRows& picture_;
  int width_;
  bool scaled_;
  double scale_, overflowLeft_, overflowTop_;
  std::unique_ptr<Source> source_;  // none where 24-bit rows are widened as they are drawn
};

// Draws the whole of `screen`, an image of the screen's size.
void coverScreen(BitmapRows& picture, pixman_image_t* screen);

}  // namespace murivane::qt
