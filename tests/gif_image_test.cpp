#include "imaging/gif_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "imaging/graphic_error.h"
#include "support/fixtures.h"
#include "support/gif_bytes.h"
#include "support/giflib_reference.h"

namespace murivane {
namespace {

using testing::Bytes;
using testing::cat;
using testing::text;

// The blocks of a GIF file, each as it stands in the file.

// Header "GIF89a" and a logical screen descriptor: width, height (little-endian), packed byte
// (bit 7 global table, bits 0-2 table size - 1), background index, pixel aspect.
Bytes header(std::uint16_t width = 1, std::uint16_t height = 1, std::uint8_t packed = 0x80,
             std::uint8_t background = 0, std::string_view signature = "GIF89a") {
  return cat({text(signature),
              {std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
               std::uint8_t(height >> 8), packed, background, 0}});
}

// A colour table of n entries; entry i is (i, 3i, 255 - i).
Bytes table(int n) {
  Bytes t;
  for (int i = 0; i < n; ++i) {
    auto c = testing::referenceColor(i);
    // One byte at a time: GCC 12 at -O3 warns falsely on an initializer list inserted here.
    t.push_back(c.Red);
    t.push_back(c.Green);
    t.push_back(c.Blue);
  }
  return t;
}
Color colorOf(int i) {
  auto c = testing::referenceColor(i);
  return makeColor(c.Red, c.Green, c.Blue);
}

// Image descriptor: ',' then left, top, width, height (little-endian) and the packed byte
// (bit 7 local table, bit 6 interlace, bits 0-2 local table size - 1).
Bytes image(std::uint16_t w, std::uint16_t h, std::uint8_t packed = 0, std::uint16_t left = 0,
            std::uint16_t top = 0) {
  return {0x2C,
          std::uint8_t(left),
          std::uint8_t(left >> 8),
          std::uint8_t(top),
          std::uint8_t(top >> 8),
          std::uint8_t(w),
          std::uint8_t(w >> 8),
          std::uint8_t(h),
          std::uint8_t(h >> 8),
          packed};
}

// The raster of a 1 x 1 frame: code size 2, one sub-block with clear (4), pixel 0, end (5).
const Bytes kRaster1x1 = {0x02, 0x02, 0x44, 0x01, 0x00};
const Bytes kTrailer = {0x3B};

// A raster of w x h literal codes, pixel i being i mod 2^bits.
Bytes raster(int w, int h, int bits) {
  Bytes pixels(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i % (1 << bits));
  return testing::lzwLiteral(std::max(2, bits), pixels);
}

// Graphic control: '!' 0xF9, block size 4, packed (bit 0 transparency, bits 2-4 disposal),
// delay in hundredths (little-endian), transparent index, terminator.
Bytes graphicControl(std::uint8_t packed, std::uint16_t delay, std::uint8_t index = 0) {
  return {0x21, 0xF9, 0x04, packed, std::uint8_t(delay), std::uint8_t(delay >> 8), index, 0x00};
}

// Comment: '!' 0xFE, then one sub-block per text, then the terminator.
Bytes comment(std::initializer_list<std::string_view> texts) {
  Bytes c = {0x21, 0xFE};
  for (auto t : texts) c = cat({c, {std::uint8_t(t.size())}, text(t)});
  c.push_back(0);
  return c;
}

// Loop block: '!' 0xFF, block size 11, "NETSCAPE2.0", sub-block 3 {1, count lo, count hi}.
Bytes loopBlock(std::uint16_t count, std::uint8_t firstByte = 1) {
  return cat({{0x21, 0xFF, 0x0B},
              text("NETSCAPE2.0"),
              {0x03, firstByte, std::uint8_t(count), std::uint8_t(count >> 8), 0x00}});
}

// Plain text: '!' 0x01, block size 12, a 12-byte grid description, the text "hi".
Bytes plainText() {
  return cat({{0x21, 0x01, 0x0C}, Bytes(12, 0), {0x02, 'h', 'i', 0x00}});
}

// A 1 x 1 file with a 2-entry global table and one frame, with `before` ahead of the frame.
Bytes oneFrame(const Bytes& before = {}, const Bytes& after = kTrailer) {
  return cat({header(), table(2), before, image(1, 1), kRaster1x1, after});
}

std::unique_ptr<TGIFImage> load(const Bytes& bytes) {
  auto gif = std::make_unique<TGIFImage>();
  gif->LoadFromStream(bytes);
  return gif;
}

std::string failureOf(const Bytes& bytes) {
  try {
    load(bytes);
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

TEST(GifReader, AcceptsBothVersionsInAnyLetterCase) {
  struct Case {
    std::string_view signature;
    int version;  // 0: refused
  };
  for (auto c : {Case{"GIF89a", 2}, Case{"gIf89A", 2}, Case{"GIF87a", 1}, Case{"GIF88a", 0},
                 Case{"JIF89a", 0}, Case{"GIF8", 0}}) {
    Bytes file = c.signature.size() < 6 ? text(c.signature)
                                        : cat({header(1, 1, 0, 0, c.signature), kTrailer});
    if (c.version == 0) {
      EXPECT_EQ(failureOf(file), "Unknown GIF version") << c.signature;
      EXPECT_THROW(load(file), InvalidGraphicOperation);
    } else {
      EXPECT_EQ(load(file)->GifVersion(), c.version) << c.signature;
    }
  }
}

TEST(GifReader, EmptyInputGivesAnEmptyImage) {
  TGIFImage gif;
  int changes = 0;
  gif.OnChange = [&] { ++changes; };
  gif.LoadFromStream({});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(gif.FrameCount(), 0);
  EXPECT_EQ(gif.ActiveFrame(), -1);
  EXPECT_TRUE(gif.GetEmpty());
  EXPECT_EQ(gif.GetWidth(), 0);
  EXPECT_TRUE(gif.GetPalette().empty());
  Bitmap bitmap(3, 3, 24);
  EXPECT_EQ(gif.AssignTo(bitmap), kNoColor);
  EXPECT_TRUE(bitmap.empty());
  EXPECT_EQ(bitmap.width(), 0);
}

TEST(GifReader, BlockLoopEndsQuietlyAfterAnImage) {
  struct Case {
    const char* what;
    Bytes after;
    int frames;
  };
  const Bytes secondFrame = cat({image(1, 1), kRaster1x1});
  for (const auto& c : {
           Case{"no trailer", {}, 1},
           Case{"zero bytes, then a frame", cat({{0, 0, 0}, secondFrame, kTrailer}), 2},
           Case{"zero bytes to the end", {0, 0}, 1},
           Case{"a stray byte, then a frame", cat({{0x55}, secondFrame}), 1},
       }) {
    SCOPED_TRACE(c.what);
    auto gif = load(oneFrame({}, c.after));
    EXPECT_EQ(gif->FrameCount(), c.frames);
    EXPECT_EQ(gif->ActiveFrame(), 0);
  }
}

TEST(GifReader, StrayByteWhereTheFirstBlockBelongsFails) {
  const Bytes start = cat({header(), table(2)});
  EXPECT_EQ(failureOf(cat({start, {0x55, 0x3B}})), "Stream read error");
  EXPECT_THROW(load(cat({start, {0x55, 0x3B}})), InvalidGraphicOperation);
  EXPECT_EQ(failureOf(cat({start, graphicControl(0, 1), {0x55, 0x3B}})), "Stream read error");
  // As the last byte of the data it is never looked at.
  auto gif = load(cat({start, {0x55}}));
  EXPECT_EQ(gif->FrameCount(), 0);
  EXPECT_EQ(gif->ActiveFrame(), -1);
}

TEST(GifReader, UnknownExtensionLabelNamesItInHex) {
  EXPECT_EQ(failureOf(oneFrame({0x21, 0x02, 0x00})), "Unrecognized extension block: 02");
  EXPECT_EQ(failureOf(oneFrame({0x21, 0xAB, 0x00})), "Unrecognized extension block: AB");
}

TEST(GifReader, DataEndingInsideFixedStructuresIsAReadError) {
  const Bytes start = cat({header(), table(2)});
  const Bytes descriptor = image(1, 1);
  const Bytes withLocalTable = image(1, 1, 0x81);  // a 4-entry local table follows
  const Bytes fullTable = table(4);
  const Bytes shortTable(fullTable.begin(), fullTable.begin() + 5);
  for (const auto& file : {
           cat({start, Bytes(descriptor.begin(), descriptor.begin() + 6)}),
           cat({start, withLocalTable, shortTable}), cat({start, descriptor}),  // no code size byte
       }) {
    EXPECT_THROW(load(file), ReadError);
    EXPECT_EQ(failureOf(file), "Stream read error");
  }
}

TEST(GifReader, GraphicControlGivesDelayTransparencyAndDisposal) {
  // Delays 5 and 3: the largest wins; only the second sets transparency (index 1) and its
  // disposal (2 in bits 2-4) wins.
  auto gif = load(oneFrame(cat({graphicControl(0x04, 5), graphicControl(0x09, 3, 1)})));
  const auto& f = gif->Frame(0);
  EXPECT_EQ(f.DelayMs(), 50);
  EXPECT_EQ(f.TransColor(), colorOf(1));
  EXPECT_EQ(f.Disposal(), 2);
  EXPECT_TRUE(gif->GetTransparent());

  // Ten times 6554 hundredths no longer fits in 16 bits.
  EXPECT_EQ(load(oneFrame(graphicControl(0, 6554)))->Frame(0).DelayMs(), 4);
  // A transparent index beyond the 2-entry table means no transparency.
  auto outOfRange = load(oneFrame(graphicControl(0x01, 0, 2)));
  EXPECT_EQ(outOfRange->Frame(0).TransColor(), kNoColor);
  EXPECT_FALSE(outOfRange->GetTransparent());
}

TEST(GifReader, PlainTextTakesTheGraphicControlBeforeIt) {
  auto gif = load(oneFrame(cat({graphicControl(0x01, 9, 1), plainText()})));
  EXPECT_EQ(gif->Frame(0).DelayMs(), 0);
  EXPECT_EQ(gif->Frame(0).TransColor(), kNoColor);
}

TEST(GifReader, LoopBlockCountIsKeptAtMost30000) {
  struct Case {
    Bytes block;
    bool hasLoop;
    int count;
  };
  for (const auto& c :
       {Case{loopBlock(0), true, 0}, Case{loopBlock(7), true, 7},
        Case{loopBlock(40000), true, 30000}, Case{loopBlock(7, 2), false, 1},
        // block size 0: no identifier byte is compared
        Case{cat({{0x21, 0xFF, 0x00}, text("ANYTHING123"), {3, 1, 9, 0, 0}}), true, 9}}) {
    auto gif = load(oneFrame(c.block));
    EXPECT_EQ(gif->HasLoopBlock(), c.hasLoop);
    EXPECT_EQ(gif->LoopCount(), c.count);
    EXPECT_TRUE(gif->Frame(0).FrameExtensions().empty());  // the block itself is dropped
  }
}

TEST(GifReader, CommentsGoToTheFrameOrToTheImage) {
  auto gif = load(oneFrame(comment({"frame"}), cat({comment({"one", "two"}), comment({"three"}),
                                                    graphicControl(0, 1), kTrailer})));
  EXPECT_EQ(gif->Frame(0).Comment(), (std::vector<std::string>{"frame"}));
  EXPECT_EQ(gif->SharedData().ImageComment,
            (std::vector<std::string>{"one", "two", "\r\n\r\n", "three"}));
}

TEST(GifReader, SubBlockPastTheEndMarksTheFrameDamaged) {
  // 4 x 1 pixels coded as literals; the data sub-block then claims 200 bytes of which 3 exist.
  const Bytes cut = cat({header(4, 1), table(2), image(4, 1), {0x02}, {200, 0x01, 0x02, 0x03}});
  TGIFImage gif;
  gif.ParseGifData(cut, false);
  ASSERT_EQ(gif.FrameCount(), 1);
  EXPECT_TRUE(gif.Frame(0).Damaged());
  EXPECT_EQ(gif.Frame(0).FrameData().EncodedData.size(), 1u);  // the dropped block is not kept
  try {
    gif.Frame(0).DecodedBitmap();
    FAIL() << "decoding a cut raster must fail";
  } catch (const InvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
  // Loading the same file decodes frame 0 at once, fails, and leaves no frame behind.
  EXPECT_EQ(failureOf(cut), "Stream read error");

  // Cut after its last pixel the frame still decodes.
  Bytes complete = raster(4, 1, 1);
  complete.pop_back();  // no terminator
  complete.push_back(100);
  auto ok = load(cat({header(4, 1), table(2), image(4, 1), complete}));
  EXPECT_TRUE(ok->Frame(0).Damaged());
  EXPECT_EQ(ok->Frame(0).DecodedBitmap()->row(0)[0], 0b01010000);
}

TEST(GifReader, FrameWithoutAnyColourTableFailsWhenDecoded) {
  TGIFImage gif;
  const Bytes file = cat({header(1, 1, 0), image(1, 1), kRaster1x1, kTrailer});
  try {
    gif.LoadFromStream(file);
    FAIL();
  } catch (const InvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Wrong number of colors; must be a power of 2");
  }
  EXPECT_EQ(gif.FrameCount(), 0);  // frame 0 is removed again
  EXPECT_EQ(gif.ActiveFrame(), -1);
}

TEST(GifReader, ReadDataTakesAByteCountFirst) {
  const Bytes file = oneFrame();
  const auto n = static_cast<std::uint8_t>(file.size());
  TGIFImage gif;
  gif.ReadData(cat({{n, 0, 0, 0}, file, {0xEE}}));
  EXPECT_EQ(gif.FrameCount(), 1);
  EXPECT_THROW(gif.ReadData(cat({{std::uint8_t(n + 1), 0, 0, 0}, file})), ReadError);
  EXPECT_EQ(gif.FrameCount(), 0);
  gif.ReadData(Bytes{0xFF, 0xFF, 0xFF, 0xFF});  // a negative count: nothing to read
  EXPECT_EQ(gif.ActiveFrame(), -1);
}

TEST(GifReader, LoadFromFileReadsTheWholeFile) {
  HostFileSystem files(testing::gifFixtures());
  TGIFImage gif;
  gif.LoadFromFile(files, "rose_anim.gif");
  EXPECT_EQ(gif.FrameCount(), 2);
  EXPECT_EQ(gif.Frame(1).DelayMs(), 70);
  EXPECT_TRUE(gif.Frame(1).HasLocalTable());
  EXPECT_EQ(gif.LoopCount(), 2);  // the encoder stores one less than asked for
  try {
    gif.LoadFromFile(files, "missing.gif");
    FAIL();
  } catch (const FileOpenError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file missing.gif");
  }
}

TEST(GifBitmap, BitCountAndFillerEntriesFollowTheColourDepth) {
  struct Case {
    int colorBits, bitmapBits;
  };
  for (auto c : {Case{1, 1}, Case{2, 4}, Case{4, 4}, Case{5, 8}, Case{8, 8}}) {
    SCOPED_TRACE(::testing::Message() << c.colorBits << " colour bits");
    const int colors = 1 << c.colorBits;
    auto gif = load(cat({header(5, 3, 0x80 | (c.colorBits - 1)), table(colors), image(5, 3),
                         raster(5, 3, c.colorBits), kTrailer}));
    auto bitmap = gif->Frame(0).DecodedBitmap();
    EXPECT_EQ(bitmap->bitsPerPixel(), c.bitmapBits);
    const auto& palette = bitmap->palette();
    ASSERT_EQ(palette.size(), 1u << c.bitmapBits);
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
      auto gifEntry = testing::referenceColor(i);
      const Rgb expected =
          i < colors ? Rgb{gifEntry.Red, gifEntry.Green, gifEntry.Blue} : Rgb{0x80, 0x80, 0x80};
      ASSERT_EQ(palette[i], expected) << c.colorBits << " entry " << i;
    }
    for (int i = 0; i < 15; ++i)
      ASSERT_EQ(bitmap->pixel(i % 5, i / 5), palette[i % colors]) << c.colorBits << " pixel " << i;
  }
}

TEST(GifBitmap, FrameZeroAloneAtItsOwnSize) {
  // A 100 x 100 screen; frame 0 is 10 x 10 at (5, 5), frame 1 covers the screen.
  auto gif = load(cat({header(100, 100, 0x81), table(4), image(10, 10, 0, 5, 5), raster(10, 10, 2),
                       image(100, 100), raster(100, 100, 2), kTrailer}));
  EXPECT_EQ(gif->GetWidth(), 10);
  EXPECT_EQ(gif->GetHeight(), 10);
  EXPECT_EQ(gif->LogicalWidth(), 100);
  EXPECT_FALSE(gif->Frame(1).HasFrameBitmap());  // only frame 0 is decoded by the load
  Bitmap bitmap;
  gif->AssignTo(bitmap);
  EXPECT_EQ(bitmap.width(), 10);
  EXPECT_EQ(bitmap.height(), 10);
  EXPECT_EQ(bitmap, *gif->Frame(0).DecodedBitmap());
}

TEST(GifBitmap, TransparentIndexKeepsItsColourInThePixels) {
  const Bytes pixels = {3, 1, 3, 0};
  auto gif = load(cat({header(4, 1, 0x81), table(4), graphicControl(0x01, 0, 3), image(4, 1),
                       testing::lzwLiteral(2, pixels), kTrailer}));
  std::shared_ptr<const Bitmap> bitmap;
  EXPECT_EQ(gif->AssignTo(bitmap), colorOf(3));
  EXPECT_EQ(bitmap->row(0)[0], 0x31);  // index 3 stays in the pixels
  auto c = testing::referenceColor(3);
  EXPECT_EQ(bitmap->palette()[3], (Rgb{c.Red, c.Green, c.Blue}));
  EXPECT_EQ(bitmap, gif->Frame(0).DecodedBitmap());  // shared, not copied
}

TEST(GifBitmap, DrawStretchesAndLeavesTheColourKeyOut) {
  // 2 x 1 frame: index 3 (transparent), index 1.
  auto gif = load(cat({header(2, 1, 0x81), table(4), graphicControl(0x01, 0, 3), image(2, 1),
                       testing::lzwLiteral(2, Bytes{3, 1}), kTrailer}));
  Bitmap canvas(5, 2, 24);
  for (auto& b : canvas.bits()) b = 0x11;
  gif->Draw(canvas, Rect{1, 0, 4, 2});
  const auto one = testing::referenceColor(1);
  EXPECT_EQ(canvas.pixel(0, 0), (Rgb{0x11, 0x11, 0x11}));  // outside the rectangle
  EXPECT_EQ(canvas.pixel(2, 1), (Rgb{0x11, 0x11, 0x11}));  // see-through
  EXPECT_EQ(canvas.pixel(3, 0), (Rgb{one.Red, one.Green, one.Blue}));
  EXPECT_EQ(canvas.pixel(4, 1), (Rgb{one.Red, one.Green, one.Blue}));

  gif->Frame(0).DrawFrame(canvas, Rect{-1, 0, 2, 2}, false);  // clipped at the left edge
  const auto three = testing::referenceColor(3);
  EXPECT_EQ(canvas.pixel(0, 0), (Rgb{one.Red, one.Green, one.Blue}));
  EXPECT_NE(canvas.pixel(0, 0), (Rgb{three.Red, three.Green, three.Blue}));
}

TEST(GifBitmap, DrawAtFullSizeCopiesEveryPixel) {
  for (int bits : {1, 3, 8}) {
    SCOPED_TRACE(::testing::Message() << bits << " bits");
    auto gif = load(cat({header(11, 3, 0x80 | (bits - 1)), table(1 << bits), image(11, 3),
                         raster(11, 3, bits), kTrailer}));
    Bitmap canvas(11, 3, 24);
    gif->Draw(canvas, Rect{0, 0, 11, 3});
    auto frame = gif->Frame(0).DecodedBitmap();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x)
        ASSERT_EQ(canvas.pixel(x, y), frame->pixel(x, y)) << bits << " bits at " << x << "," << y;
  }
}

TEST(GifImage, CopiesShareDataAndCompareEqual) {
  auto gif = load(oneFrame(graphicControl(0x01, 2, 1)));
  TGIFImage copy;
  int changes = 0;
  copy.OnChange = [&] { ++changes; };
  gif->AssignTo(copy);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(copy.Equals(*gif));
  EXPECT_FALSE(load(oneFrame())->Equals(*gif));  // the same bytes loaded again
  EXPECT_EQ(copy.Frame(0).DecodedBitmap(), gif->Frame(0).DecodedBitmap());
  EXPECT_EQ(copy.Frame(0).DelayMs(), 20);
  EXPECT_EQ(copy.Frame(0).TransColor(), colorOf(1));
  EXPECT_EQ(copy.ActiveFrame(), 0);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.FrameCount(), 0);
  EXPECT_TRUE(gif->Frame(0).HasFrameBitmap());
}

TEST(GifImage, CopyOfFourFramesWithABrokenThirdFails) {
  Bytes broken = kRaster1x1;
  broken[0] = 1;  // code size 1
  const Bytes frame = cat({image(1, 1), kRaster1x1});
  auto gif = load(cat({header(), table(2), frame, frame, image(1, 1), broken, frame, kTrailer}));
  // The wallpaper's path decodes frame 0 only and succeeds.
  Bitmap bitmap;
  gif->AssignTo(bitmap);
  EXPECT_EQ(bitmap.width(), 1);
  // A copy decodes frames 0 to 2 on the way and fails at the third; it keeps what it copied.
  TGIFImage copy;
  int changes = 0;
  copy.OnChange = [&] { ++changes; };
  try {
    copy.Assign(gif.get());
    FAIL();
  } catch (const InvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "GIF code size not in range 2 to 9");
  }
  EXPECT_EQ(copy.FrameCount(), 3);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(copy.Equals(*gif));
}

TEST(GifImage, CopyRecomputesTheExtentOnTheWayThenTakesTheSource) {
  // Frame 0: 3 x 2 at (4, 1); frame 1: 1 x 1 at (9, 9), on a 2 x 2 logical screen.
  auto gif = load(cat({header(2, 2), table(2), image(3, 2, 0, 4, 1), raster(3, 2, 1),
                       image(1, 1, 0, 9, 9), kRaster1x1, kTrailer}));
  TGIFImage copy;
  copy.Assign(gif.get());
  EXPECT_EQ(copy.LogicalWidth(), 2);
  EXPECT_TRUE(copy.Frame(0).HasFrameBitmap());
  // Assigning a frame alone recomputes the owner's extent over all its frames.
  copy.Frame(1).Assign(&gif->Frame(1));
  EXPECT_EQ(copy.LogicalWidth(), 10);
  EXPECT_EQ(copy.LogicalHeight(), 10);
  // From another image's frame it counts as having a table of its own.
  EXPECT_TRUE(copy.Frame(1).HasLocalTable());
}

TEST(GifImage, SizeCannotBeChangedAndFramesAreBoundsChecked) {
  auto gif = load(oneFrame());
  try {
    gif->SetWidth(5);
    FAIL();
  } catch (const InvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Cannot change the Size of a GIF image");
  }
  EXPECT_THROW(gif->SetHeight(5), InvalidGraphicOperation);
  try {
    gif->Frame(4);
    FAIL();
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (4)");
  }
}

TEST(GifImage, HugeFrameIsRefusedBeforeAllocating) {
  TGIFImage gif;
  const Bytes file = cat({header(), table(2), image(65535, 65535), kRaster1x1, kTrailer});
  try {
    gif.LoadFromStream(file);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Picture too large: 65535 x 65535 pixels");
  }
  gif.ParseGifData(file, false);  // reading alone is fine: the raster stays encoded
  EXPECT_EQ(gif.FrameCount(), 1);
}

TEST(GifImage, ManyTinyFramesCountWhatTheirBitmapsHoldAgainstTheImagesBound) {
  // A 1 x 1 frame over a 256-colour table holds one pixel, 256 palette entries and the bitmap.
  const auto perFrame = static_cast<std::int64_t>(1 + 256 * sizeof(Rgb) + sizeof(Bitmap));
  Bytes file = cat({header(1, 1, 0x87), table(256)});
  for (int i = 0; i < 5; ++i) file = cat({file, image(1, 1), raster(1, 1, 8)});
  file = cat({file, image(0, 1), raster(0, 1, 8), kTrailer});
  TGIFImage gif(4 * perFrame);
  gif.LoadFromStream(file);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(gif.Frame(i).DecodedBitmap()->palette().size(), 256u);
  try {
    gif.Frame(4).DecodedBitmap();
    FAIL() << "the fifth frame passed the bound";
  } catch (const InvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), ("Picture too large: the frames of this GIF exceed " +
                            std::to_string(4 * perFrame) + " pixels")
                               .c_str());
  }
  // A frame without pixels holds nothing, however often it is rebuilt.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(gif.Frame(5).DecodedBitmap()->palette().empty());
}

// An LZW bomb of a few kilobytes: its frames together stop at one picture's pixels, what the
// viewer can keep decoded in a 32-bit process.
TEST(GifImage, AnLzwBombStopsAtOnePicturesPixels) {
  const int width = 16384, height = 8192;  // the largest picture
  Bytes file = cat({header(width, height), table(2)});
  for (int i = 0; i < 2; ++i)
    file = cat({file, image(width, height), testing::lzwRunOfZeros(2, std::uint64_t{1} << 27)});
  file = cat({file, kTrailer});
  EXPECT_LT(file.size(), 110'000u);
  TGIFImage gif;
  gif.LoadFromStream(file);
  EXPECT_EQ(gif.Frame(0).DecodedBitmap()->row(height - 1)[width / 8 - 1], 0);
  try {
    gif.Frame(1).DecodedBitmap();
    FAIL() << "the second frame passed the bound";
  } catch (const InvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "Picture too large: the frames of this GIF exceed 135266304 pixels");
  }
}

// Decoded pixels equal what giflib reads from the same file.
void expectSameAsGiflib(const Bytes& file, const std::string& what) {
  const auto reference = testing::decodeWithGiflib(file);
  TGIFImage gif;
  gif.ParseGifData(file, true);
  ASSERT_EQ(gif.FrameCount(), static_cast<int>(reference.size())) << what;
  for (int i = 0; i < gif.FrameCount(); ++i) {
    const auto& want = reference[i];
    auto bitmap = gif.Frame(i).DecodedBitmap();
    ASSERT_EQ(bitmap->width(), want.width) << what;
    ASSERT_EQ(bitmap->height(), want.height) << what;
    const auto& table = *gif.Frame(i).FrameData().ColorTable;
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x) {
        const auto& e = table.entries[want.pixels[y * want.width + x]];
        ASSERT_EQ(bitmap->pixel(x, y), e) << what << " frame " << i << " at " << x << "," << y;
      }
  }
}

TEST(GifReference, EncodedByGiflib) {
  struct Case {
    int width, height, bits;
    bool interlaced, noise;
  };
  for (auto c :
       {Case{1, 1, 1, false, false}, Case{37, 23, 1, false, false}, Case{64, 48, 4, true, false},
        Case{300, 200, 8, false, true}, Case{129, 70, 3, true, true}}) {
    Bytes pixels(static_cast<std::size_t>(c.width) * c.height);
    std::uint32_t seed = 12345;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        seed = seed * 1103515245 + 12345;
        const int v = c.noise ? static_cast<int>(seed >> 16) : x / 3 + y * y / 7;
        pixels[y * c.width + x] = static_cast<std::uint8_t>(v % (1 << c.bits));
      }
    expectSameAsGiflib(
        testing::encodeWithGiflib(c.width, c.height, c.bits, pixels, c.interlaced),
        std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.bits));
  }
}

TEST(GifReference, MadeByAnotherEncoder) {
  HostFileSystem host(testing::gifFixtures());
  const FileSystem& files = host;
  for (const char* name :
       {"rose16.gif", "rose_interlaced.gif", "rose_anim.gif", "checker_bw.gif", "gradient_o3.gif"})
    expectSameAsGiflib(files.readFile(name), name);
}

// Optimisers write frames whose LZW code size C lies below their table's depth P: the codes
// from 2^C up are table codes there, not pixels.
TEST(GifReference, CodeSizeBelowTheTableDepth) {
  struct Case {
    int codeSize, tableBits;
  };
  for (auto c : {Case{2, 8}, Case{3, 5}}) {
    SCOPED_TRACE(::testing::Message()
                 << "code size " << c.codeSize << ", table of " << c.tableBits << " bits");
    const int width = 40, height = 30;
    Bytes pixels(width * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[y * width + x] = static_cast<std::uint8_t>((x / 3 + y) % (1 << c.codeSize));
    // giflib codes with C = the table's depth; the table then grows to 2^P entries behind it.
    Bytes file = testing::encodeWithGiflib(width, height, c.codeSize, pixels);
    const std::size_t tableEnd = 13 + 3 * (std::size_t{1} << c.codeSize);
    file[10] = static_cast<std::uint8_t>((file[10] & ~0x07) | (c.tableBits - 1));
    Bytes more(3 * ((std::size_t{1} << c.tableBits) - (std::size_t{1} << c.codeSize)), 0x40);
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(tableEnd), more.begin(), more.end());
    ASSERT_EQ(file[tableEnd + more.size() + 10], c.codeSize);  // the image's code size byte
    expectSameAsGiflib(
        file, "C " + std::to_string(c.codeSize) + " over P " + std::to_string(c.tableBits));
  }
}

}  // namespace
}  // namespace murivane
