#pragma once

#include <pixman.h>

#include <memory>
#include <vector>

#include "imaging/bmp_reader.h"
#include "platform/wallpaper_fit.h"

namespace murivane::qt {

// A rectangle of the screen in its pixels: a monitor, or the part of one that shows the picture.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenArea&) const = default;
};

// Where the whole picture lies on one monitor: its top left corner on the screen and its scale
// across and down. The monitor's pixels outside `shown` are black; a tiled picture repeats
// from its corner over all of `shown`.
struct Placement {
  ScreenArea shown;
  double left = 0, top = 0;
  double scaleX = 1, scaleY = 1;
  bool tiled = false;
};

// Fill (and Desktop, which has no setting of its own here) covers the monitor keeping the
// proportions, centred, the overflow cropped; Fit lies inside it, centred; Stretch takes its
// size exactly; Center keeps the natural size, centred, cropped where larger; Tile keeps the
// natural size, repeated from the monitor's top left.
Placement placePicture(int pictureWidth, int pictureHeight, const ScreenArea& monitor,
                       WallpaperFit fit);

// The screen with the whole picture placed on each monitor by the fit mode, black wherever no
// monitor shows it. Scaling up and slight scaling down are bilinear, stronger shrinking averages
// the pixels each screen pixel covers; edge pixels are extended rather than faded. A picture
// shown at its natural size is copied unscaled. Pixman reads the rows where they are: 1- and
// 4-bit rows are turned in place to its pixel order as the cover is made, so the picture's rows
// are changed, and they must outlive the cover.
class ScreenCover {
 public:
  // No monitors: the whole screen is one.
  ScreenCover(BitmapRows& picture, int screenWidth, int screenHeight,
              const std::vector<ScreenArea>& monitors = {}, WallpaperFit fit = WallpaperFit::Fill);
  ~ScreenCover();
  ScreenCover(const ScreenCover&) = delete;
  ScreenCover& operator=(const ScreenCover&) = delete;

  // Draws the screen's rows [top, top + rows) into the first rows of `band`, an image of the
  // screen's width in any format pixman writes, so that the screen can be drawn a part at a
  // time.
  void draw(pixman_image_t* band, int top, int rows) const;

 private:
  struct Source;
  void drawPlacement(const Placement& p, pixman_image_t* band, int top, int rows) const;

  BitmapRows& picture_;
  int width_, height_;
  std::vector<Placement> placements_;
  bool background_;  // some pixels of the screen show no picture
  std::unique_ptr<Source> source_;
};

// Draws the whole of `screen`, an image of the screen's size.
void coverScreen(BitmapRows& picture, pixman_image_t* screen,
                 const std::vector<ScreenArea>& monitors = {},
                 WallpaperFit fit = WallpaperFit::Fill);

}  // namespace murivane::qt
