#include "ui/animated_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_platform.h"
#include "support/picture_window.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

// A strip of `n` 2 x 2 frames; frame k is filled with palette index k + 1, index 0 is the key.
GlyphStrip stripOf(int n) {
  Bitmap strip(2 * n, 2, 8);
  strip.palette().assign(256, Rgb{});
  strip.palette()[0] = Rgb{0, 198, 198};
  for (int k = 0; k < n; ++k) {
    strip.palette()[k + 1] = Rgb{static_cast<std::uint8_t>(10 * k), 0, 0};
    for (int y = 0; y < 2; ++y) strip.row(y)[2 * k] = strip.row(y)[2 * k + 1] = k + 1;
  }
  strip.row(1)[0] = 0;  // the bottom-left pixel names the key
  return cutGlyphStrip(strip);
}

struct AnimatedImageTest : ::testing::Test {
  testing::TempFolder pictures, temporary;
  FakePlatform fake{pictures.str(), temporary.str()};
  GlyphStrip strip = stripOf(9);
  std::unique_ptr<Window> window = fake.createWindow(testing::pictureWindow("P", {0, 0, 2, 2}));
  FakePicture& picture = fake.window("W").control<FakePicture>("P");
  AnimatedImage image{picture, createTimer(fake), strip, 7};
  std::vector<std::pair<std::uint64_t, int>> changes;  // time and GlyphNum of each report

  void SetUp() override {
    image.OnFrameChanged = [this] { changes.emplace_back(fake.now(), image.GlyphNum()); };
  }
};

TEST_F(AnimatedImageTest, CutsTheStripAndTakesTheKeyFromTheBottomLeftPixel) {
  ASSERT_EQ(strip.glyphs.size(), 9u);
  EXPECT_EQ(strip.key, (Rgb{0, 198, 198}));
  EXPECT_EQ(strip.glyphs[3].pixel(1, 1), (Rgb{30, 0, 0}));
  // The frame it rests on is shown from the start, with the key.
  ASSERT_TRUE(picture.bitmap().has_value());
  EXPECT_EQ(*picture.bitmap(), strip.glyphs[7]);
  EXPECT_EQ(picture.transparentKey(), strip.key);
}

TEST_F(AnimatedImageTest, StepsEveryIntervalFromTheFrameShownAndWrapsAfterTheLast) {
  image.setActive(true);
  fake.advance(50);
  image.setActive(true);  // already on: the period goes on
  fake.advance(250);
  EXPECT_EQ(changes, (std::vector<std::pair<std::uint64_t, int>>{{100, 8}, {200, 0}, {300, 1}}));
  EXPECT_EQ(*picture.bitmap(), strip.glyphs[1]);
}

TEST_F(AnimatedImageTest, StoppingReportsTheUnchangedFrameOnce) {
  image.setActive(true);
  fake.advance(100);
  image.setActive(false);
  image.setActive(false);  // already off: nothing
  fake.advance(1000);
  EXPECT_EQ(changes, (std::vector<std::pair<std::uint64_t, int>>{{100, 8}, {100, 8}}));
  EXPECT_FALSE(image.Active());
  EXPECT_EQ(image.GlyphNum(), 8);
}

TEST_F(AnimatedImageTest, OnlyItsOwnVisibilityHoldsItBack) {
  image.setActive(true);
  picture.setVisible(false);
  fake.advance(300);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(image.GlyphNum(), 7);
  picture.setVisible(true);
  window->hide();  // a hidden window does not stop it
  fake.advance(100);
  EXPECT_EQ(image.GlyphNum(), 8);
}

TEST_F(AnimatedImageTest, ASingleFrameNeverChanges) {
  GlyphStrip one = stripOf(1);
  AnimatedImage still{picture, createTimer(fake), one, 0};
  int reports = 0;
  still.OnFrameChanged = [&] { ++reports; };
  still.setActive(true);
  fake.advance(500);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(still.GlyphNum(), 0);
}

}  // namespace
}  // namespace murivane
