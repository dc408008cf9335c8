// The composition of overlapping controls and the drawing of pictures, on off-screen surfaces:
// no window is needed.
#include <gtest/gtest.h>

#include "platform/win32/child_control.h"
#include "platform/win32/picture_control.h"

namespace murivane::win32 {
namespace {

constexpr COLORREF kBackground = RGB(0, 0, 255);

// A control that draws a picture at its place, as the picture control does.
class Painted : public GraphicControl {
 public:
  Painted(GraphicLayer& layer, RECT area, Bitmap bitmap, std::optional<Rgb> key)
      : GraphicControl(ControlDesign{}, layer), area_(area), picture_(bitmap, key) {}
  HWND hwnd() const override { return nullptr; }
  RECT area() const override { return area_; }
  bool shown() const override { return showing; }
  void draw(Surface& surface, POINT origin) override {
    const RECT clip{area_.left - origin.x, area_.top - origin.y, area_.right - origin.x,
                    area_.bottom - origin.y};
    picture_.draw(surface, {clip.left, clip.top}, clip);
  }
  bool showing = true;

 private:
  RECT area_;
  DeviceBitmap picture_;
};

Bitmap filled(int width, int height, Rgb colour) {
  Bitmap bitmap(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto row = bitmap.row(y);
      row[3 * x] = colour.blue;
      row[3 * x + 1] = colour.green;
      row[3 * x + 2] = colour.red;
    }
  return bitmap;
}

// The pixels of a part of the layer, painted the way a control's WM_PAINT paints it.
class Painting {
 public:
  Painting(const GraphicLayer& layer, RECT area)
      : surface_(area.right - area.left, area.bottom - area.top) {
    layer.paint(surface_.dc(), area, {0, 0});
    GdiFlush();
  }
  COLORREF at(int x, int y) {
    const std::uint32_t pixel = surface_.row(y)[x];
    return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
  }

 private:
  Surface surface_;
};

TEST(GraphicLayer, LaterControlsPaintOverEarlierOnesWhateverPartIsPainted) {
  GraphicLayer layer(kBackground);
  Painted first(layer, {0, 0, 4, 4}, filled(4, 4, {255, 255, 255}), std::nullopt);
  Painted second(layer, {2, 2, 6, 6}, filled(4, 4, {0, 0, 0}), std::nullopt);
  // The part of the first control only, as its own WM_PAINT asks.
  Painting part(layer, {0, 0, 4, 4});
  EXPECT_EQ(part.at(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(part.at(3, 3), RGB(0, 0, 0));
  Painting whole(layer, {0, 0, 7, 7});
  EXPECT_EQ(whole.at(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(whole.at(6, 0), kBackground);
  EXPECT_EQ(whole.at(0, 6), kBackground);
  second.showing = false;
  EXPECT_EQ(Painting(layer, {0, 0, 7, 7}).at(3, 3), RGB(255, 255, 255));
}

TEST(GraphicLayer, KeyColourShowsWhatLiesBeneath) {
  GraphicLayer layer(kBackground);
  Painted title(layer, {0, 0, 4, 4}, filled(4, 4, {255, 255, 255}), std::nullopt);
  // An 8-bit picture: index 0 is the key colour, 1 is red, 9 lies past its palette.
  Bitmap sparkle(3, 1, 8);
  sparkle.palette() = {{0, 198, 198}, {255, 0, 0}};
  sparkle.row(0)[0] = 0;
  sparkle.row(0)[1] = 1;
  sparkle.row(0)[2] = 9;
  Painted over(layer, {1, 1, 4, 2}, sparkle, Rgb{0, 198, 198});
  Painting painting(layer, {0, 0, 6, 3});
  EXPECT_EQ(painting.at(1, 1), RGB(255, 255, 255));  // see-through to the title
  EXPECT_EQ(painting.at(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(painting.at(3, 1), RGB(0, 0, 0));  // past the palette: black, not a read outside
  EXPECT_EQ(painting.at(5, 1), kBackground);
}

TEST(DeviceBitmap, DrawsOnlyInsideItsControl) {
  for (const std::optional<Rgb> key : {std::optional<Rgb>(), std::optional<Rgb>(Rgb{1, 2, 3})}) {
    SCOPED_TRACE(key ? "keyed" : "plain");
    GraphicLayer layer(kBackground);
    // A picture larger than its control, placed partly off the painted part.
    Painted picture(layer, {1, 1, 3, 3}, filled(8, 8, {0, 255, 0}), key);
    Painting painting(layer, {0, 0, 5, 5});
    EXPECT_EQ(painting.at(2, 2), RGB(0, 255, 0));
    EXPECT_EQ(painting.at(3, 3), kBackground);
    EXPECT_EQ(painting.at(0, 0), kBackground);
  }
}

}  // namespace
}  // namespace murivane::win32
