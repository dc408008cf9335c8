#include "viewer/viewer_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bmp_writer.h"
#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/main_window_fixture.h"
#include "support/small_gif.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using testing::SmallGif;

// What the user sees of one showing of the viewer.
struct Showing {
  bool shown = false;  // the viewer was on the screen
  Rect outer;
  std::string caption;
  std::string hint, gifHint;
  bool image1Visible = false, gifVisible = false;
  std::optional<Size> image1Picture;  // size of the bitmap Image1 shows
  Bitmap image1;                      // and the bitmap itself
  bool mainWindowVisible = true;
};

struct ViewerTest : testing::MainWindowTest {
  std::vector<Showing> showings;

  void SetUp() override {
    fake.onModal("Form3", [this](FakeWindow& viewer) {
      Showing s{.shown = viewer.visible(),
                .outer = viewer.outerBounds(),
                .caption = viewer.caption(),
                .hint = testing::kStillPicture(viewer).hint(),
                .gifHint = testing::kAnimatedPicture(viewer).hint(),
                .image1Visible = testing::kStillPicture(viewer).visible(),
                .gifVisible = testing::kAnimatedPicture(viewer).visible(),
                .mainWindowVisible = window().visible()};
      if (const auto& b = testing::kStillPicture(viewer).bitmap()) {
        s.image1Picture = Size{b->width(), b->height()};
        s.image1 = *b;
      }
      showings.push_back(s);
    });
  }

  void writeBmp(const std::string& name, int width, int height) {
    Bitmap b(width, height, 24);
    std::vector<std::uint8_t> bytes = bitmapFileHeader(b);
    bytes.insert(bytes.end(), b.bits().begin(), b.bits().end());
    pictures.write(name, bytes);
  }
  void writeGif(const std::string& name, const SmallGif& gif) { pictures.write(name, gif.bytes()); }
  void writeJpeg(const std::string& name, int width, int height) {
    pictures.write(name, testing::encodeJpeg(testing::patternSamples(width, height, 3)));
  }
  // The catalogue holds `names` in this order; the user double-clicks each entry in `order`.
  void view(const std::vector<std::string>& names, const std::vector<int>& order) {
    std::vector<CheckListLine> lines;
    for (const auto& n : names) lines.push_back({n, true});
    writeListFile(lines);
    // The folder check may offer to rebuild a catalogue that does not match the folder: no.
    fake.answerMessageBoxes({MessageResult::Cancel});
    runWholeProgram([&] {
      for (int index : order) {
        const std::size_t before = showings.size();
        checkList().doubleClick(index);
        if (showings.size() == before) showings.push_back({});  // closed unseen
        EXPECT_TRUE(window().visible()) << "the main window is back";
      }
    });
  }

  // The viewer's own message boxes, without the folder check's question.
  std::vector<MessageBoxRequest> viewerBoxes() const {
    std::vector<MessageBoxRequest> boxes;
    for (const MessageBoxRequest& box : fake.messageBoxes())
      if (box.icon != MessageIcon::Question) boxes.push_back(box);
    return boxes;
  }

  SmallGif twoFrames() const {
    SmallGif gif{.width = 5, .height = 4};  // the first frame is smaller than the screen
    gif.frames = {{.rows = {"RG", "GR", "RR"}, .delayCs = 10},
                  {.left = 1, .top = 1, .rows = {"BB"}, .delayCs = 10}};
    return gif;
  }
};

TEST_F(ViewerTest, ShowsABitmapAtItsSizeCentredWithItsHint) {
  writeBmp("Sunset.bmp", 640, 480);
  view({"Sunset.bmp"}, {0});
  ASSERT_EQ(showings.size(), 1u);
  const Showing& s = showings[0];
  EXPECT_TRUE(s.shown);
  EXPECT_FALSE(s.mainWindowVisible);
  EXPECT_EQ(s.outer, (Rect{(1024 - 648) / 2, (768 - 507) / 2, 648, 507}));
  EXPECT_EQ(s.hint, "Image Viewer - Sunset.bmp   640 X 480");
  EXPECT_EQ(s.gifHint, s.hint);
  EXPECT_EQ(s.caption, "");
  EXPECT_TRUE(s.image1Visible);
  EXPECT_FALSE(s.gifVisible);
  EXPECT_EQ(s.image1Picture, (Size{640, 480}));
  EXPECT_TRUE(viewerBoxes().empty());
}

// A closed viewer keeps no picture (a large one would hold hundreds of MiB that a later tick
// needs); opened again, it shows the picture again.
TEST_F(ViewerTest, AClosedViewerLetsGoOfItsPictureAndShowsItAgainWhenOpened) {
  writeJpeg("Beach.jpg", 40, 30);
  writeListFile({{"Beach.jpg", true}});
  std::vector<bool> heldAfterClose;
  runWholeProgram([&] {
    for (int pass = 0; pass < 2; ++pass) {
      checkList().doubleClick(0);
      heldAfterClose.push_back(testing::kStillPicture(fake.window("Form3")).bitmap().has_value());
    }
  });
  ASSERT_EQ(showings.size(), 2u);
  EXPECT_EQ(showings[1].image1Picture, (Size{40, 30}));
  EXPECT_EQ(showings[1].image1, showings[0].image1);
  EXPECT_EQ(heldAfterClose, (std::vector<bool>{false, false}));
}

TEST_F(ViewerTest, PicturesItCannotShowGiveOneMessageAndCloseUnseen) {
  pictures.write("photo.tif", testing::encodeJpeg(testing::patternSamples(4, 4, 3)));
  pictures.write("broken.bmp", "BMnot really");
  pictures.write("broken.png", "\x89PNG\r\n\x1A\nno more");
  pictures.write("broken.webp", "RIFF\x10\0\0\0WEBPVP8 ");
  pictures.write("broken.gif", "GIF88a");
  pictures.write("broken.jpg", "no JPEG");
  pictures.write("README", "text");
  // The last is a good bitmap whose only dot lies in a folder's name: it has no extension.
  writeBmp("old.bmp\\Sunset", 2, 2);
  const std::vector<std::string> names{
      "photo.tif",  "missing.jpg", "missing.gif", "missing.bmp", "broken.bmp",     "broken.gif",
      "broken.jpg", "broken.png",  "broken.webp", "README",      "old.bmp\\Sunset"};
  view(names, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(showings.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_FALSE(showings[i].shown) << names[i];
  ASSERT_EQ(viewerBoxes().size(), names.size());
  for (const MessageBoxRequest& box : viewerBoxes())
    EXPECT_EQ(box, (MessageBoxRequest{"Murivane V1", "Image format not recognised."}));
}

TEST_F(ViewerTest, NoSelectionReachesTheErrorReport) {
  runWholeProgram([&] {
    checkList().doubleClick(-1);  // on an empty catalogue
    EXPECT_TRUE(window().visible());
    EXPECT_FALSE(fake.window("Form3").visible());
  });
  EXPECT_TRUE(showings.empty());
  EXPECT_THAT(fake.messageBoxes(),
              ElementsAre(MessageBoxRequest{"Murivane V1", "List index out of bounds (-1)",
                                            MessageIcon::Error}));
}

TEST_F(ViewerTest, EachKindShowsInItsOwnControl) {
  writeBmp("a.bmp", 30, 20);
  writeGif("b.Gif", twoFrames());
  writeJpeg("c.jpg", 3, 2);
  // BMP, then GIF after BMP, JPEG after GIF, GIF after JPEG, BMP after GIF.
  view({"a.bmp", "b.Gif", "c.jpg"}, {0, 1, 2, 1, 0});
  ASSERT_EQ(showings.size(), 5u);
  struct Want {
    bool image1, gif;
    Size picture;
  };
  // A GIF's window takes the size of its first frame, not of its logical screen.
  const std::vector<Want> wants{{true, false, {30, 20}},
                                {false, true, {2, 3}},
                                {true, false, {3, 2}},
                                {false, true, {2, 3}},
                                {true, false, {30, 20}}};
  for (std::size_t i = 0; i < wants.size(); ++i) {
    EXPECT_EQ(showings[i].image1Visible, wants[i].image1) << i;
    EXPECT_EQ(showings[i].gifVisible, wants[i].gif) << i;
    EXPECT_EQ(showings[i].outer.width, wants[i].picture.width + 8) << i;
    EXPECT_EQ(showings[i].outer.height, wants[i].picture.height + 27) << i;
  }
  EXPECT_EQ(showings[1].hint, "Image Viewer - b.Gif   2 X 3");
  EXPECT_TRUE(viewerBoxes().empty());
}

// PNG and WebP files (transparent pixels over the window's black) and JPEG files of every name
// show in Image1 at their size, the right way up as their Exif orientation says.
TEST_F(ViewerTest, PngWebPAndEveryJpegNameShowTheRightWayUp) {
  auto copy = [&](const char* folder, const char* file, const std::string& as) {
    pictures.write(as, testing::readFileBytes(testing::fixture(folder, file)));
  };
  copy("png", "rgba16_adam7.png", "a.PNG");
  copy("webp", "lossless_alpha.webp", "b.webp");
  copy("png", "exif_orientation6.png", "c.png");
  copy("orientation", "orientation6.jpg", "d.jpeg");
  copy("orientation", "orientation8.jpg", "e.JFIF");
  copy("orientation", "orientation3.jpg", "f.Jpe");
  view({"a.PNG", "b.webp", "c.png", "d.jpeg", "e.JFIF", "f.Jpe"}, {0, 1, 2, 3, 4, 5});
  ASSERT_EQ(showings.size(), 6u);
  for (const Showing& s : showings) {
    EXPECT_TRUE(s.shown);
    EXPECT_TRUE(s.image1Visible);
    EXPECT_FALSE(s.gifVisible);
  }
  auto reference = [](const char* folder, const char* name) {
    return testing::readNetpbm(testing::fixture(folder, name));
  };
  EXPECT_LE(testing::largestDifference(showings[0].image1, reference("png", "rgba16_adam7.ppm")),
            1);
  EXPECT_LE(testing::largestDifference(showings[1].image1, reference("png", "rgba8.ppm")), 1);
  EXPECT_EQ(showings[2].image1Picture, (Size{46, 70}));
  EXPECT_EQ(showings[2].hint, "Image Viewer - c.png   46 X 70");
  for (std::size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(showings[i].image1Picture, (Size{32, 16})) << i;
    const Rgb topLeft = showings[i].image1.pixel(4, 4);
    EXPECT_TRUE(topLeft.red > 200 && topLeft.green < 60 && topLeft.blue < 60) << i;
  }
  EXPECT_TRUE(viewerBoxes().empty());
}

TEST_F(ViewerTest, AZeroLengthGifKeepsThePreviousSizeAndHint) {
  pictures.write("empty.gif", "");
  writeBmp("big.bmp", 640, 480);
  view({"empty.gif", "big.bmp"}, {0, 1, 0});
  ASSERT_EQ(showings.size(), 3u);
  EXPECT_TRUE(showings[0].shown);
  EXPECT_EQ(showings[0].outer, (Rect{(1024 - 104) / 2, (768 - 107) / 2, 104, 107}));
  EXPECT_EQ(showings[0].hint, "Image Viewer - empty.gif   96 X 80");
  EXPECT_TRUE(showings[0].gifVisible);
  EXPECT_FALSE(showings[0].image1Visible);
  EXPECT_EQ(showings[2].outer.width, 648);
  EXPECT_EQ(showings[2].hint, "Image Viewer - empty.gif   640 X 480");
  EXPECT_TRUE(viewerBoxes().empty());
}

TEST_F(ViewerTest, APictureLargerThanTheScreenExtendsPastBothEdges) {
  writeBmp("wide.bmp", 1100, 900);
  view({"wide.bmp"}, {0});
  ASSERT_EQ(showings.size(), 1u);
  // (1024 - 1108) / 2 = -42 and (768 - 927) / 2 = -79, truncated toward zero.
  EXPECT_EQ(showings[0].outer, (Rect{-42, -79, 1108, 927}));
}

TEST_F(ViewerTest, AnEntryWithAFolderShowsOnlyItsFileNameInTheHint) {
  // A file of that name on POSIX, a file in a subfolder on Windows.
  std::filesystem::create_directory(pictures / "sub");
  writeBmp("sub\\pic.bmp", 2, 2);
  view({"sub\\pic.bmp"}, {0});
  ASSERT_EQ(showings.size(), 1u);
  EXPECT_EQ(showings[0].hint, "Image Viewer - pic.bmp   2 X 2");
}

// An animated WebP plays in the GIF's control, as a GIF does; a still one shows in Image1.
TEST_F(ViewerTest, AnAnimatedWebPPlaysLikeAGif) {
  pictures.write("anim.webp", testing::readFileBytes(testing::fixture("webp", "animated.webp")));
  writeListFile({{"anim.webp", true}});
  std::vector<Bitmap> drawn;
  fake.onModal("Form3", [&](FakeWindow& viewer) {
    EXPECT_TRUE(testing::kAnimatedPicture(viewer).visible());
    EXPECT_FALSE(testing::kStillPicture(viewer).visible());
    EXPECT_EQ(testing::kStillPicture(viewer).hint(), "Image Viewer - anim.webp   70 X 46");
    EXPECT_EQ(viewer.outerBounds().width, 70 + 8);
    for (int delay : {70, 120, 50}) {
      drawn.push_back(*testing::kAnimatedPicture(viewer).bitmap());
      fake.advance(delay);
    }
    testing::kAnimatedPicture(viewer).doubleClick();
  });
  runWholeProgram([&] { checkList().doubleClick(0); });
  ASSERT_EQ(drawn.size(), 3u);
  const Bitmap rose = testing::readNetpbm(testing::fixture("png", "rose16.ppm"));
  EXPECT_EQ(testing::largestDifference(drawn[0], rose), 0);
  EXPECT_GT(testing::largestDifference(drawn[1], rose), 100);  // the rose flipped
  EXPECT_EQ(drawn[2].pixel(10, 20), rose.pixel(10, 20));
  EXPECT_TRUE(viewerBoxes().empty());
}

// An animation stored on its side (EXIF orientation 6) plays the right way up, each frame
// composed and then turned, in a window of the upright size.
TEST_F(ViewerTest, AnAnimatedWebPPlaysTheRightWayUp) {
  pictures.write("turned.webp",
                 testing::readFileBytes(testing::fixture("webp", "animated_orientation6.webp")));
  writeListFile({{"turned.webp", true}});
  std::vector<Bitmap> drawn;
  fake.onModal("Form3", [&](FakeWindow& viewer) {
    EXPECT_EQ(testing::kStillPicture(viewer).hint(), "Image Viewer - turned.webp   32 X 16");
    EXPECT_EQ(testing::kAnimatedPicture(viewer).bounds().width, 32);
    EXPECT_EQ(viewer.outerBounds().width, 32 + 8);
    for (int delay : {100, 200}) {
      drawn.push_back(*testing::kAnimatedPicture(viewer).bitmap());
      fake.advance(delay);
    }
    testing::kAnimatedPicture(viewer).doubleClick();
  });
  runWholeProgram([&] { checkList().doubleClick(0); });
  ASSERT_EQ(drawn.size(), 2u);
  for (int frame : {1, 2}) {
    const std::string name = "animated_orientation6_frame" + std::to_string(frame) + ".ppm";
    EXPECT_EQ(testing::largestDifference(drawn[frame - 1],
                                         testing::readNetpbm(testing::fixture("webp", name))),
              0)
        << name;
  }
  EXPECT_TRUE(viewerBoxes().empty());
}

TEST_F(ViewerTest, AGifAnimatesWhileShownAndADoubleClickCloses) {
  writeGif("anim.gif", twoFrames());
  writeListFile({{"anim.gif", true}});
  std::vector<Bitmap> drawn;
  fake.onModal("Form3", [&](FakeWindow& viewer) {
    for (int i = 0; i < 4; ++i) {
      drawn.push_back(*testing::kAnimatedPicture(viewer).bitmap());
      fake.advance(100);
    }
    // The animator takes the size of what the window shows: the first frame's.
    EXPECT_EQ(testing::kAnimatedPicture(viewer).bounds(), (Rect{1, 1, 2, 3}));
    testing::kAnimatedPicture(viewer).doubleClick();
    EXPECT_FALSE(viewer.visible());
  });
  runWholeProgram([&] {
    checkList().doubleClick(0);
    // Closed, the viewer holds no frame (one may be as large as a still picture), and no
    // step brings one back.
    const FakePicture& gif = testing::kAnimatedPicture(fake.window("Form3"));
    EXPECT_FALSE(gif.bitmap().has_value());
    fake.advance(100);
    EXPECT_FALSE(gif.bitmap().has_value());
  });
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_NE(drawn[0], drawn[1]);
  EXPECT_EQ(drawn[0], drawn[2]);
  EXPECT_EQ(drawn[1], drawn[3]);
}

// The animator lets go of what it composed when the viewer closes: its steps end with it.
TEST_F(ViewerTest, AClosedViewerStopsItsAnimation) {
  writeGif("anim.gif", twoFrames());
  writeListFile({{"anim.gif", true}});
  fake.answerMessageBoxes({MessageResult::Cancel});
  std::size_t before = 0, after = 0;
  runWholeProgram([&] {
    before = fake.clock().runningJobs();
    checkList().doubleClick(0);
    after = fake.clock().runningJobs();
  });
  ASSERT_EQ(showings.size(), 1u);
  EXPECT_TRUE(showings[0].gifVisible);
  EXPECT_EQ(after, before);
}

// 72 bytes: a 9000 x 9000 or 65535 x 65535 screen with two 1 x 1 frames is a valid file that
// shows at once.
TEST_F(ViewerTest, AGifOfAHugeScreenWithTinyFramesShows) {
  for (int side : {9000, 65535}) {
    SmallGif gif{.width = side, .height = side};
    gif.frames = {{.rows = {"R"}, .delayCs = 1}, {.rows = {"G"}, .delayCs = 1}};
    writeGif(std::to_string(side) + ".gif", gif);
  }
  view({"9000.gif", "65535.gif"}, {0, 1});
  ASSERT_EQ(showings.size(), 2u);
  for (const Showing& s : showings) {
    EXPECT_TRUE(s.shown) << s.hint;
    EXPECT_EQ(s.outer.width, 9) << s.hint;
    EXPECT_TRUE(s.hint.ends_with("   1 X 1")) << s.hint;
  }
}

TEST_F(ViewerTest, DoubleClicksOnPictureOrMarginClose) {
  writeBmp("a.bmp", 4, 4);
  writeListFile({{"a.bmp", true}});
  int closed = 0;
  fake.onModal("Form3", [&](FakeWindow& viewer) {
    if (closed == 0)
      testing::kStillPicture(viewer).doubleClick();
    else
      viewer.doubleClick();
    closed += !viewer.visible();
  });
  runWholeProgram([&] {
    checkList().doubleClick(0);
    checkList().doubleClick(0);
  });
  EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace murivane
