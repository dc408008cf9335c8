#include "ui/gif_animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "imaging/orientation.h"
#include "platform/fake/fake_platform.h"
#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/picture_window.h"
#include "support/small_gif.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using testing::Bytes;
using testing::SmallGif;
using Rows = std::vector<std::string>;

struct GifAnimatorTest : ::testing::Test {
  testing::TempFolder pictures, temporary;
  FakePlatform fake{pictures.str(), temporary.str()};
  std::unique_ptr<Window> window = fake.createWindow(testing::pictureWindow("Gif", {1, 1, 96, 80}));
  FakePicture& picture = fake.window("W").control<FakePicture>("Gif");
  GifAnimator animator{picture, createTimer(fake)};

  void load(const SmallGif& gif) { animator.image().LoadFromStream(gif.bytes()); }

  // What the picture control shows, a letter of the GIF's palette per pixel: "." where the
  // key lets the window through, "W" for the window colour.
  Rows shown(const SmallGif& gif) const {
    Rows rows;
    const Bitmap& b = *picture.bitmap();
    for (int y = 0; y < b.height(); ++y) {
      rows.emplace_back();
      for (int x = 0; x < b.width(); ++x) {
        const Rgb c = b.pixel(x, y);
        char letter = '?';
        if (picture.transparentKey() == c)
          letter = '.';
        else if (c == GifAnimator::kWindowColour)
          letter = 'W';
        else
          for (std::size_t i = 0; i < gif.colours.size(); ++i)
            if (gif.colours[i] == c) letter = gif.letters[i];
        rows.back().push_back(letter);
      }
    }
    return rows;
  }
};

// Three frames on a 4 x 3 screen: a red ground; a 2 x 2 green checker at (1, 1) whose yellow
// pixels are see-through; a 2 x 2 blue square at (2, 0) with a see-through yellow pixel at its
// bottom left. The second and third frames' disposals are swapped between the two cases.
SmallGif threeFrames(int disposal1, int disposal2) {
  SmallGif gif{.width = 4, .height = 3};
  gif.frames = {
      {.rows = {"RRRR", "RRRR", "RRRR"}, .disposal = 1, .delayCs = 10},
      {.left = 1, .top = 1, .rows = {"GY", "YG"}, .transparent = 'Y', .disposal = disposal1},
      {.left = 2, .rows = {"BB", "YB"}, .transparent = 'Y', .disposal = disposal2, .delayCs = 5},
  };
  return gif;
}

TEST_F(GifAnimatorTest, ComposesEachFrameOverTheEarlierOnes) {
  struct Case {
    const char* name;
    int disposal1, disposal2;
    std::vector<Rows> frames;  // as shown at frames 0, 1, 2
  };
  const Rows first{"RRRR", "RRRR", "RRRR"};
  const Rows second{"RRRR", "RGRR", "RRGR"};  // frame 0 kept (1), yellow lets red through
  const std::vector<Case> cases{
      // Disposal 2 clears the checker's square back to background; the blue frame has a
      // see-through colour, so that background lets the window through.
      {"1, 2, 3", 2, 3, {first, second, {"RRBB", "R..B", "R..R"}}},
      // Disposal 3 restores the red ground that was there before the checker.
      {"1, 3, 2", 3, 2, {first, second, {"RRBB", "RRRB", "RRRR"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmallGif gif = threeFrames(c.disposal1, c.disposal2);
    load(gif);
    std::vector<Rows> seen{shown(gif)};
    fake.advance(100);
    seen.push_back(shown(gif));
    fake.advance(1);  // no delay: the fastest the timer allows
    seen.push_back(shown(gif));
    EXPECT_EQ(seen, c.frames);
    // The next pass starts afresh and composes the same pictures.
    fake.advance(50);
    EXPECT_EQ(shown(gif), c.frames[0]);
    fake.advance(101);
    EXPECT_EQ(shown(gif), c.frames[2]);
    EXPECT_EQ(picture.bounds(), (Rect{1, 1, 4, 3}));
  }
}

TEST_F(GifAnimatorTest, BackgroundFollowsTheShownFrame) {
  // A 2 x 1 frame that is cleared to background (disposal 2), then the frame shown: 1 x 1 at
  // (0, 0), so that the right pixel is background.
  struct Case {
    const char* name;
    std::optional<char> transparent;  // of the shown frame
    bool otherFrameTransparent;
    int backgroundIndex;  // past the 8 entries of the table: no BackColor
    std::string picture;
  };
  const std::vector<Case> cases{
      {"own see-through colour", 'Y', false, 4, "R."},
      {"another frame's see-through colour: BackColor", std::nullopt, true, 4, "RK"},
      {"no see-through colour at all: window colour", std::nullopt, false, 4, "RW"},
      {"no BackColor: window colour", std::nullopt, true, 200, "RW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallGif gif{.width = 2, .height = 1, .backgroundIndex = c.backgroundIndex};
    gif.frames = {{.rows = {"GG"}, .disposal = 2, .delayCs = 10},
                  {.rows = {"R"}, .transparent = c.transparent, .delayCs = 100}};
    if (c.otherFrameTransparent) gif.frames.push_back({.rows = {"R"}, .transparent = 'Y'});
    load(gif);
    fake.advance(100);
    EXPECT_EQ(shown(gif), Rows{c.picture});
  }
}

TEST_F(GifAnimatorTest, KeyNeverTakesAPaintedPixel) {
  // Frame 0 paints yellow (its green is see-through); frame 1's see-through colour is yellow.
  SmallGif gif{.width = 3, .height = 1};
  gif.frames = {{.rows = {"YGG"}, .transparent = 'G', .delayCs = 10},
                {.left = 1, .rows = {"R"}, .transparent = 'Y'}};
  load(gif);
  fake.advance(100);
  EXPECT_EQ(shown(gif), Rows{"YR."});
  EXPECT_NE(picture.transparentKey(), (Rgb{255, 255, 0}));
}

TEST_F(GifAnimatorTest, StepsOnlyWhileVisibleAndFromTheFrameHeld) {
  const SmallGif gif = threeFrames(1, 1);
  load(gif);
  EXPECT_EQ(animator.shownFrame(), 0);
  animator.setVisible(false);
  fake.advance(1000);
  EXPECT_EQ(animator.shownFrame(), 0);
  animator.setVisible(true);
  fake.advance(100);  // the timer went on: the next tick comes at the next 100 ms
  EXPECT_EQ(animator.shownFrame(), 1);
  // Long past any loop count: it keeps cycling.
  for (int pass = 0; pass < 50; ++pass) fake.advance(151);
  EXPECT_EQ(animator.shownFrame(), 1);
}

TEST_F(GifAnimatorTest, OneFrameStaysAndAnEmptyImageKeepsTheSize) {
  SmallGif one{.width = 2, .height = 2};
  one.frames = {{.rows = {"RG", "BY"}}};
  load(one);
  fake.advance(10000);
  EXPECT_EQ(animator.shownFrame(), 0);
  EXPECT_EQ(shown(one), (Rows{"RG", "BY"}));

  animator.image().LoadFromStream({});
  EXPECT_EQ(animator.shownFrame(), -1);
  EXPECT_FALSE(picture.bitmap().has_value());
  EXPECT_EQ(picture.bounds(), (Rect{1, 1, 2, 2}));
}

// The area composed is what the viewer's window shows of the screen: its top left, as large as
// the first frame, whatever the screen's size.
TEST_F(GifAnimatorTest, ComposesTheFirstFramesSizeOfTheScreen) {
  struct Case {
    const char* name;
    int width, height;  // of the screen
    SmallGif::Frame first;
    Rows picture;
  };
  const std::vector<Case> cases{
      {"a screen without size", 0, 0, {.left = 1, .rows = {"RG"}, .delayCs = 1}, {"WR"}},
      {"a screen smaller than the frame", 1, 1, {.rows = {"RG", "BY"}, .delayCs = 1}, {"R"}},
      {"a screen of 9000 x 9000", 9000, 9000, {.rows = {"R"}, .delayCs = 1}, {"R"}},
      {"the largest screen", 65535, 65535, {.rows = {"R"}, .delayCs = 1}, {"R"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallGif gif{.width = c.width, .height = c.height};
    gif.frames = {c.first, {.rows = {"G"}}};
    load(gif);
    EXPECT_EQ(shown(gif), c.picture);
    EXPECT_EQ(picture.bounds(), (Rect{1, 1, static_cast<int>(c.picture[0].size()),
                                      static_cast<int>(c.picture.size())}));
    fake.advance(10);
    EXPECT_EQ(animator.shownFrame(), 1);
    EXPECT_EQ(shown(gif)[0][0], 'G');
  }
}

TEST_F(GifAnimatorTest, ReleaseLetsGoOfTheComposedPictureUntilTheNextLoad) {
  const SmallGif gif = threeFrames(1, 1);
  load(gif);
  const Rows before = shown(gif);
  animator.release();
  EXPECT_TRUE(animator.composed().empty());
  fake.advance(1000);
  EXPECT_EQ(shown(gif), before);  // the control keeps what it shows
  EXPECT_EQ(animator.shownFrame(), -1);
  load(gif);
  fake.advance(100);
  EXPECT_EQ(animator.shownFrame(), 1);
  EXPECT_EQ(animator.composed().width(), 4);
}

TEST_F(GifAnimatorTest, AFrameThatCannotBeDecodedStopsTheAnimation) {
  SmallGif gif = threeFrames(1, 1);
  Bytes bytes = gif.bytes();
  // Cut the file inside frame 2's raster: frame 2 then fails when it is first decoded.
  bytes.resize(bytes.size() - 6);
  animator.image().LoadFromStream(bytes);
  std::vector<std::string> failures;
  animator.onStepFailure = [&](const std::exception& e) { failures.push_back(e.what()); };
  fake.advance(1000);
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(animator.shownFrame(), 1);
}

// The WebP fixtures (tests/fixtures/webp/README.md) through the same animator.
struct WebPAnimatorTest : GifAnimatorTest {
  std::shared_ptr<const WebPAnimation> play(const char* name) {
    auto animation = std::make_shared<const WebPAnimation>(
        testing::readFileBytes(testing::fixture("webp", name)));
    animator.play(animation);
    return animation;
  }
  const Bitmap rose = testing::readNetpbm(testing::fixture("png", "rose16.ppm"));
};

// animated.webp: the rose 70 ms; the rose flipped, blended over it, 120 ms; the rose's left
// half replacing the canvas, its right half transparent, 50 ms; three loops.
TEST_F(WebPAnimatorTest, PlaysFramesWithTheirDelaysBlendingAndLoopCount) {
  play("animated.webp");
  EXPECT_EQ(picture.bounds().width, 70);
  EXPECT_EQ(testing::largestDifference(*picture.bitmap(), rose), 0);
  fake.advance(70);
  ASSERT_EQ(animator.shownFrame(), 1);
  Bitmap flipped(70, 46, 24);
  for (int y = 0; y < 46; ++y)
    std::copy(rose.row(45 - y).begin(), rose.row(45 - y).end(), flipped.row(y).begin());
  EXPECT_EQ(testing::largestDifference(*picture.bitmap(), flipped), 0);
  fake.advance(120);
  ASSERT_EQ(animator.shownFrame(), 2);
  const Bitmap& half = *picture.bitmap();
  EXPECT_EQ(half.pixel(10, 20), rose.pixel(10, 20));
  ASSERT_TRUE(picture.transparentKey());
  EXPECT_EQ(half.pixel(60, 20), *picture.transparentKey());  // the window shows through
  fake.advance(50);
  EXPECT_EQ(animator.shownFrame(), 0);  // the second loop
  for (int pass = 0; pass < 10; ++pass) fake.advance(240);
  EXPECT_EQ(animator.shownFrame(), 2);  // three loops, then the last frame stays
}

// disposal.webp: the rose, disposed to background after it; then a half-transparent red square,
// blended over the background, which is the window's black.
TEST_F(WebPAnimatorTest, DisposesToBackgroundAndBlendsOverIt) {
  play("disposal.webp");
  fake.advance(100);
  ASSERT_EQ(animator.shownFrame(), 1);
  const Bitmap& shown = *picture.bitmap();
  ASSERT_TRUE(picture.transparentKey());
  EXPECT_EQ(shown.pixel(5, 5), *picture.transparentKey());
  const Rgb square = shown.pixel(25, 12);
  EXPECT_NEAR(square.red, 128, 1);
  EXPECT_EQ(square.green, 0);
  fake.advance(60);
  EXPECT_EQ(animator.shownFrame(), 0);  // for ever
  EXPECT_EQ(testing::largestDifference(*picture.bitmap(), rose), 0);
}

// animated_orientation6.webp: stored on its side; its second frame, a rectangle of the stored
// canvas, lands before the canvas is turned. Shown upright at the upright size.
TEST_F(WebPAnimatorTest, TurnsEachComposedFrameAsTheExifChunkSays) {
  play("animated_orientation6.webp");
  EXPECT_EQ(picture.bounds().width, 32);
  EXPECT_EQ(picture.bounds().height, 16);
  auto frame = [](const char* name) { return testing::readNetpbm(testing::fixture("webp", name)); };
  EXPECT_EQ(
      testing::largestDifference(*picture.bitmap(), frame("animated_orientation6_frame1.ppm")), 0);
  fake.advance(100);
  ASSERT_EQ(animator.shownFrame(), 1);
  EXPECT_EQ(
      testing::largestDifference(*picture.bitmap(), frame("animated_orientation6_frame2.ppm")), 0);
  fake.advance(200);
  EXPECT_EQ(animator.shownFrame(), 0);
  EXPECT_EQ(
      testing::largestDifference(*picture.bitmap(), frame("animated_orientation6_frame1.ppm")), 0);
}

TEST_F(WebPAnimatorTest, ReleaseAndAGifLoadEndTheAnimation) {
  play("animated.webp");
  animator.release();
  fake.advance(1000);
  EXPECT_EQ(animator.shownFrame(), -1);
  play("animated.webp");
  load(threeFrames(1, 1));
  EXPECT_EQ(animator.shownFrame(), 0);
  EXPECT_EQ(picture.bounds().width, 4);
}

}  // namespace
}  // namespace murivane
