#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/bmp_reader.h"
#include "imaging/gif_image.h"
#include "imaging/jpeg_decoder.h"
#include "support/bitmap_file.h"
#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/main_window_fixture.h"
#include "support/small_bmp.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using testing::encodeJpeg;
using testing::fileOf;
using ::testing::IsEmpty;
using testing::patternSamples;

constexpr std::uint64_t kInterval = 5000;

std::vector<std::uint8_t> gifBytes(const std::string& name) {
  return testing::readFileBytes(testing::gifFixture(name));
}

// Ticks of the rotation over JPEG and GIF entries: the conversion's file goes to the wallpaper
// call and is gone afterwards.
struct ConversionTickTest : testing::MainWindowTest {
  ConversionTickTest() { writeSettings("[General]\r\nInterval=5\r\n"); }

  // Starts the rotation and lets it run the given number of ticks.
  void tick(int ticks) {
    if (!form) create();
    fake.setUserSession([&] {
      startButton().click();
      fake.advance(10 + (ticks - 1) * kInterval);
    });
    fake.run(form->window());
  }
  // The next tick's bitmap, written ahead, is the only file left; it goes with the program.
  void expectOnlyTheNextFileLeft() {
    EXPECT_EQ(temporary.names().size(), 1u);
    form.reset();
    EXPECT_THAT(temporary.names(), IsEmpty());
  }
  bool inTemporaryFolder(const std::string& file) const {
    return file.starts_with(temporary.file("murivane-")) && file.ends_with(".bmp");
  }
};

TEST_F(ConversionTickTest, JpegAndGifEntriesReachTheWallpaperAsBitmapsAndLeaveNoFile) {
  std::vector<std::uint8_t> jpeg = encodeJpeg(patternSamples(3, 2, 3));
  pictures.write("Beach.jpg", jpeg);
  pictures.write("anim.GIF", gifBytes("rose_anim.gif"));
  pictures.write("c.bmp", "c");
  writeListFile({{"anim.GIF", true}, {"Beach.jpg", true}, {"c.bmp", true}});
  tick(3);  // Beach.jpg, c.bmp, anim.GIF

  const auto& calls = fake.wallpapers();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(inTemporaryFolder(calls[0].file)) << calls[0].file;
  EXPECT_EQ(calls[1].file, "c.bmp");
  EXPECT_TRUE(inTemporaryFolder(calls[2].file)) << calls[2].file;

  TGIFImage gif;
  gif.LoadFromStream(gifBytes("rose_anim.gif"));
  Bitmap frame0;
  gif.AssignTo(frame0);
  EXPECT_EQ(calls[0].content, fileOf(decodeJpeg(jpeg, {})));
  EXPECT_EQ(calls[0].content->size(), 78u);
  EXPECT_EQ(calls[2].content, fileOf(frame0));  // frame 0 alone, 4 bits

  EXPECT_THAT(boxTexts(), IsEmpty());
  // Nothing of the last picture is held between ticks.
  EXPECT_EQ(form->conversion().bitmap, nullptr);
  EXPECT_TRUE(form->conversion().gif.GetEmpty());
  expectOnlyTheNextFileLeft();
}

// Where the desktop takes the picture from memory (the X root window), no file is written: a
// temporary folder without room fails nothing. The placement is the settings' as for files.
TEST_F(ConversionTickTest, ADesktopThatTakesPicturesInMemoryGetsThemWithoutAFile) {
  writeSettings("[General]\r\nInterval=5\r\nFit=Center\r\n");
  fake.takePicturesInMemory(true);
  std::vector<std::uint8_t> jpeg = encodeJpeg(patternSamples(3, 2, 3));
  pictures.write("Beach.jpg", jpeg);
  pictures.write("anim.GIF", gifBytes("rose_anim.gif"));
  pictures.write("c.bmp", testing::smallBmp("c"));
  writeListFile({{"anim.GIF", true}, {"Beach.jpg", true}, {"c.bmp", true}});
  std::filesystem::remove_all(temporary.path());
  tick(3);  // Beach.jpg, c.bmp, anim.GIF

  const auto& calls = fake.wallpapers();
  ASSERT_EQ(calls.size(), 3u);
  TGIFImage gif;
  gif.LoadFromStream(gifBytes("rose_anim.gif"));
  Bitmap frame0;
  gif.AssignTo(frame0);
  EXPECT_EQ(calls[0].file, "");
  EXPECT_EQ(calls[0].picture, decodeJpeg(jpeg, {}));
  EXPECT_EQ(calls[0].fit, WallpaperFit::Center);
  EXPECT_EQ(calls[1].file, "c.bmp");  // a bitmap entry is the desktop's to read, as before
  EXPECT_EQ(calls[2].picture, frame0);
  EXPECT_THAT(boxTexts(), IsEmpty());
  EXPECT_EQ(form->conversion().bitmap, nullptr);
}

// The new kinds go the same way: PNG and WebP (transparency over black, a WebP animation's
// first frame, an Exif orientation applied, also to an animation's) and JPEG files of every
// name.
TEST_F(ConversionTickTest, PngWebPAndEveryJpegNameReachTheWallpaperTheRightWayUp) {
  // The rotation starts at the second entry: the first comes last.
  const std::vector<std::pair<std::string, std::string>> entries{
      {"orientation/orientation3.jpg", "a.JPE"},
      {"png/rgba8.png", "b.png"},
      {"webp/animated.webp", "c.WebP"},
      {"png/exif_orientation6.png", "d.PNG"},
      {"orientation/orientation8.jpg", "e.jpeg"},
      {"orientation/orientation6.jpg", "f.jfif"},
      {"webp/animated_orientation6.webp", "g.webp"}};
  std::vector<CheckListLine> list;
  for (const auto& [fixture, name] : entries) {
    const std::size_t slash = fixture.find('/');
    pictures.write(name, testing::readFileBytes(testing::fixture(fixture.substr(0, slash),
                                                                 fixture.substr(slash + 1))));
    list.push_back({name, true});
  }
  writeListFile(list);
  tick(static_cast<int>(entries.size()));

  const auto& calls = fake.wallpapers();
  ASSERT_EQ(calls.size(), entries.size());
  std::vector<Bitmap> shown;
  for (const auto& call : calls) {
    EXPECT_TRUE(inTemporaryFolder(call.file)) << call.file;
    ASSERT_TRUE(call.content);
    shown.push_back(decodeBmp(*call.content));
  }
  auto reference = [](const char* folder, const char* name) {
    return testing::readNetpbm(testing::fixture(folder, name));
  };
  EXPECT_LE(testing::largestDifference(shown[0], reference("png", "rgba8.ppm")), 1);
  EXPECT_EQ(testing::largestDifference(shown[1], reference("png", "rose16.ppm")), 0);
  EXPECT_EQ(shown[2].width(), 46);
  EXPECT_EQ(
      testing::largestDifference(shown[5], reference("webp", "animated_orientation6_frame1.ppm")),
      0);
  for (std::size_t i : {3u, 4u, 6u}) {
    ASSERT_EQ(shown[i].width(), 32) << i;
    const Rgb topLeft = shown[i].pixel(4, 4), bottomRight = shown[i].pixel(28, 12);
    EXPECT_TRUE(topLeft.red > 200 && topLeft.green < 60 && topLeft.blue < 60) << i;
    EXPECT_TRUE(bottomRight.red > 200 && bottomRight.green > 200 && bottomRight.blue > 200) << i;
  }
  EXPECT_THAT(boxTexts(), IsEmpty());
  expectOnlyTheNextFileLeft();
}

TEST_F(ConversionTickTest, DisplayOfEightBitsGivesEightBitJpegWallpapers) {
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    fake.setDisplayBitsPerPixel(bits);
    form.reset();
    pictures.write("a.jpg", encodeJpeg(patternSamples(20, 10, 3)));
    writeListFile({{"a.jpg", true}});
    tick(1);
    ASSERT_FALSE(fake.wallpapers().empty());
    EXPECT_EQ(fake.wallpapers().back().content->at(28), bits == 8 ? 8 : 24);
  }
}

TEST_F(ConversionTickTest, TemporaryFolderWithoutRoomFailsConversionsButNotBitmaps) {
  pictures.write("a.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  pictures.write("b.gif", gifBytes("checker_bw.gif"));
  pictures.write("c.bmp", "c");
  writeListFile({{"a.jpg", true}, {"b.gif", true}, {"c.bmp", true}});
  std::filesystem::remove_all(temporary.path());
  tick(3);  // b.gif, c.bmp, a.jpg

  EXPECT_THAT(wallpaperFiles(), ElementsAre("c.bmp"));
  std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 2u);
  for (const std::string& text : texts) {
    EXPECT_TRUE(text.starts_with("Cannot create file " + temporary.file("murivane-"))) << text;
    EXPECT_TRUE(text.ends_with(".bmp.")) << text;
  }
}

TEST_F(ConversionTickTest, PictureNamedTempBmpIsNeverTouched) {
  pictures.write("temp.bmp", "mine");
  pictures.write("a.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  pictures.write("b.gif", gifBytes("checker_bw.gif"));
  writeListFile({{"a.jpg", true}, {"b.gif", true}, {"temp.bmp", true}});
  tick(6);

  EXPECT_THAT(wallpaperFiles(), ::testing::Contains("temp.bmp").Times(2));
  for (const WallpaperCall& call : fake.wallpapers())
    EXPECT_TRUE(call.file == "temp.bmp" || inTemporaryFolder(call.file)) << call.file;
  EXPECT_EQ(pictures.read("temp.bmp"), "mine");
  expectOnlyTheNextFileLeft();
}

}  // namespace
}  // namespace murivane
