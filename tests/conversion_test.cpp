#include "imaging/conversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "imaging/bmp_writer.h"
#include "imaging/png_decoder.h"
#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/png_bytes.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using testing::encodeJpeg;
using testing::patternSamples;

TEST(Conversion, EveryJpegNameGifPngAndWebPAreConverted) {
  struct Case {
    const char* name;
    std::optional<PictureKind> kind;
  };
  for (auto c : {Case{"Beach.jpg", PictureKind::Jpeg}, Case{"Photo.Jpg", PictureKind::Jpeg},
                 Case{"a.b.JPG", PictureKind::Jpeg}, Case{"photo.jpeg", PictureKind::Jpeg},
                 Case{"photo.JPE", PictureKind::Jpeg}, Case{"photo.Jfif", PictureKind::Jpeg},
                 Case{"a.GIF", PictureKind::Gif}, Case{"a.PnG", PictureKind::Png},
                 Case{"a.webp", PictureKind::WebP}, Case{"a.WEBP", PictureKind::WebP},
                 Case{"x.bmp", std::nullopt}, Case{"jpg", std::nullopt},
                 Case{"x.jpg.bmp", std::nullopt}, Case{"x.jpegs", std::nullopt},
                 Case{"x.png.txt", std::nullopt}, Case{"dir.png\\x", std::nullopt}})
    EXPECT_EQ(kindToConvert(c.name), c.kind) << c.name;
}

// A picture folder and a temporary folder of the test's own: the conversion must write only
// into the latter.
class ConversionTest : public ::testing::Test {
 protected:
  void addPicture(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    pictures_.write(name, bytes);
  }

  testing::TempFolder pictures_;
  testing::TempFolder temp_;
  HostFileSystem files_{pictures_.str(), temp_.str()};
  ConversionState state_;
};

TEST_F(ConversionTest, JpegBecomesANewPrivateFileInTheTemporaryFolder) {
  addPicture("Beach.jpg", encodeJpeg(patternSamples(3, 2, 3)));
  addPicture("temp.bmp", std::vector<std::uint8_t>{'k', 'e', 'e', 'p'});
  std::string first = ConvertToTempBitmap(files_, "Beach.jpg", PictureKind::Jpeg, state_);
  std::string second = ConvertToTempBitmap(files_, "Beach.jpg", PictureKind::Jpeg, state_);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(path.rfind(temp_.str() + testing::kSeparator, 0), 0u);
    EXPECT_TRUE(path.ends_with(".bmp"));
    std::vector<std::uint8_t> file = testing::readFileBytes(path);
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file[28], 24);
  }
  EXPECT_EQ(testing::readFileBytes((pictures_ / "temp.bmp").string()),
            (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(pictures_.names().size(), 2u);
  EXPECT_EQ(state_.bitmap->width(), 3);
}

TEST_F(ConversionTest, GrayAndEightBitModeGivePalettedFiles) {
  addPicture("gray.jpg", encodeJpeg(patternSamples(20, 10, 1)));
  addPicture("colour.jpg", encodeJpeg(patternSamples(20, 10, 3)));
  std::vector<std::uint8_t> gray =
      testing::readFileBytes(ConvertToTempBitmap(files_, "gray.jpg", PictureKind::Jpeg, state_));
  ASSERT_GT(gray.size(), 1078u);
  EXPECT_EQ(gray[28], 8);
  EXPECT_EQ(gray[10] | gray[11] << 8, 1078);
  EXPECT_EQ(gray[46] | gray[47] << 8, 256);
  // Entries 0 to 235 run from black to white in steps of 1 or 2; 236 to 255 are unused.
  for (int i = 0; i < 236; ++i) {
    const std::uint8_t* entry = gray.data() + 54 + 4 * i;
    int level = entry[0];
    EXPECT_EQ(entry[1], level);
    EXPECT_EQ(entry[2], level);
    EXPECT_EQ(entry[3], 0);
    int previous = i == 0 ? -1 : entry[-4];
    EXPECT_TRUE(i == 0 ? level == 0 : level - previous == 1 || level - previous == 2) << i;
  }
  EXPECT_EQ(gray[54 + 4 * 235], 255);

  state_.jpeg.eightBitMode = true;
  std::vector<std::uint8_t> colour =
      testing::readFileBytes(ConvertToTempBitmap(files_, "colour.jpg", PictureKind::Jpeg, state_));
  EXPECT_EQ(colour[28], 8);
  EXPECT_LE(state_.bitmap->palette().size(), 236u);
  for (std::size_t i = 54 + 4 * 236; i < 1078; ++i) ASSERT_EQ(colour[i], 0) << i;
}

// Fixtures of the GIF reader (tests/fixtures/gif/README.md says how they were made).
TEST_F(ConversionTest, GifFrameZeroKeepsItsBitCountAndColourTable) {
  struct Case {
    const char* file;
    int bits;
    std::uint32_t offset, width, height;
    bool greyFiller;  // the GIF's table is smaller than the bitmap's: mid grey after it
  };
  for (auto c :
       {Case{"checker_bw.gif", 1, 62, 33, 17, false}, Case{"rose16.gif", 4, 118, 70, 46, false},
        Case{"rose_anim.gif", 4, 118, 70, 46, true},  // frame 0 of two, 4 colours
        Case{"rose_interlaced.gif", 8, 1078, 70, 46, false}}) {
    SCOPED_TRACE(c.file);
    addPicture(c.file, testing::readFileBytes(testing::gifFixture(c.file)));
    std::vector<std::uint8_t> file =
        testing::readFileBytes(ConvertToTempBitmap(files_, c.file, PictureKind::Gif, state_));
    auto field = [&](std::size_t at) {
      return std::uint32_t{file[at]} | file[at + 1] << 8 | file[at + 2] << 16;
    };
    ASSERT_GT(file.size(), c.offset);
    EXPECT_EQ(file[28], c.bits);
    EXPECT_EQ(field(10), c.offset);
    EXPECT_EQ(field(18), c.width);
    EXPECT_EQ(field(22), c.height);
    EXPECT_EQ(field(46), 1u << c.bits);
    const Bitmap& frame = *state_.bitmap;
    ASSERT_EQ(frame.palette().size(), 1u << c.bits);
    for (std::size_t i = 0; i < frame.palette().size(); ++i) {
      Rgb colour = frame.palette()[i];
      ASSERT_EQ(std::vector<std::uint8_t>(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i),
                (std::vector<std::uint8_t>{colour.blue, colour.green, colour.red, 0}))
          << i;
    }
    EXPECT_EQ(frame.palette().back() == (Rgb{0x80, 0x80, 0x80}), c.greyFiller);
    ASSERT_EQ(file.size(), c.offset + frame.bits().size());
    EXPECT_TRUE(std::equal(frame.bits().begin(), frame.bits().end(), file.begin() + c.offset));
    // The frame is the GIF holder's own, not a copy.
    std::shared_ptr<const Bitmap> held;
    state_.gif.AssignTo(held);
    EXPECT_EQ(held, state_.bitmap);
  }
}

TEST_F(ConversionTest, FailedDecodeCreatesNothingAndKeepsTheLastPicture) {
  addPicture("good.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  addPicture("bad.jpg", std::vector<std::uint8_t>{'n', 'o', 'p', 'e'});
  addPicture("empty.jpg", {});
  addPicture("bad.gif", std::vector<std::uint8_t>{'G', 'I', 'F', '0', '0', 'a', 0, 0});
  files_.deleteFile(ConvertToTempBitmap(files_, "good.jpg", PictureKind::Jpeg, state_));
  const auto before = state_.bitmap;
  for (const char* name : {"bad.jpg", "empty.jpg"}) {
    SCOPED_TRACE(name);
    try {
      ConvertToTempBitmap(files_, name, PictureKind::Jpeg, state_);
      ADD_FAILURE() << name;
    } catch (const JpegError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("JPEG error #")) << e.what();
    }
  }
  EXPECT_THROW(ConvertToTempBitmap(files_, "gone.jpg", PictureKind::Jpeg, state_), FileOpenError);
  EXPECT_EQ(state_.bitmap, before);
  EXPECT_TRUE(temp_.names().empty());
}

TEST_F(ConversionTest, TemporaryFolderWithoutRoomFailsNamingTheFile) {
  addPicture("a.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  std::string missing = (temp_ / "missing").string();
  HostFileSystem files(pictures_.str(), missing);
  try {
    ConvertToTempBitmap(files, "a.jpg", PictureKind::Jpeg, state_);
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    std::string message = e.what();
    EXPECT_TRUE(
        message.starts_with("Cannot create file " + missing + testing::kSeparator + "murivane-"))
        << message;
    EXPECT_TRUE(message.ends_with(".bmp")) << message;
  }
}

// Writes nothing and fails as a full disk does, after the file was created.
class FullDisk : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  void writeFilePieces(std::string_view, std::span<const std::span<const std::uint8_t>>) override {
    throw WriteError();
  }
};

TEST_F(ConversionTest, ShortWriteLeavesNoTemporaryFile) {
  addPicture("a.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  FullDisk files(pictures_.str(), temp_.str());
  EXPECT_THROW(ConvertToTempBitmap(files, "a.jpg", PictureKind::Jpeg, state_), WriteError);
  EXPECT_TRUE(temp_.names().empty());
}

// Counts the files created for writing at offsets, the streamed conversion's.
class CountingCreates : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  std::unique_ptr<FileWriter> createReplacement(std::string_view name) override {
    ++creates;
    return HostFileSystem::createReplacement(name);
  }
  int creates = 0;
};

// The BMP file written while the picture is decoded (a large PNG's rows as they are done) is
// byte for byte the one written from the whole picture, and so is the file of a picture
// decoded whole first (a JPEG).
TEST_F(ConversionTest, AStreamedBitmapFileIsTheFileOfTheWholePicture) {
  addPicture("big.png", testing::patternPng(1501, 2000));  // rows with padding
  addPicture("a.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  for (const auto& [name, kind] :
       {std::pair{"big.png", PictureKind::Png}, std::pair{"a.jpg", PictureKind::Jpeg}}) {
    SCOPED_TRACE(name);
    convertToBitmapFile(files_, name, kind, state_, "streamed.bmp");
    WriteBitmapFile(files_, *state_.bitmap, "whole.bmp");
    EXPECT_EQ(testing::readFileBytes((pictures_ / "streamed.bmp").string()),
              testing::readFileBytes((pictures_ / "whole.bmp").string()));
  }
}

// A decode that fails, after rows were written (a cut PNG) or before (a file that is no PNG),
// leaves no file of the name where there was none and an existing one with its bytes, and no
// new file beside it; a success replaces the existing file. A file that cannot be created
// fails with its name.
TEST_F(ConversionTest, AStreamedConversionThatFailsLeavesNoFile) {
  std::vector<std::uint8_t> cut = testing::patternPng(1500, 2000);
  cut.resize(cut.size() * 9 / 10);
  addPicture("cut.png", cut);
  addPicture("text.png", std::vector<std::uint8_t>{'t', 'e', 'x', 't'});
  addPicture("a.jpg", encodeJpeg(patternSamples(5, 4, 3)));
  const std::vector<std::uint8_t> keep{'k', 'e', 'e', 'p'};
  CountingCreates files(pictures_.str(), temp_.str());
  const std::vector<std::string> pictures = pictures_.names();
  for (const char* failing : {"cut.png", "text.png"}) {
    SCOPED_TRACE(failing);
    EXPECT_THROW(convertToBitmapFile(files, failing, PictureKind::Png, state_, "out.bmp"),
                 PngError);
    EXPECT_FALSE(files.fileExists("out.bmp"));
    addPicture("out.bmp", keep);
    EXPECT_THROW(convertToBitmapFile(files, failing, PictureKind::Png, state_, "out.bmp"),
                 PngError);
    EXPECT_EQ(testing::readFileBytes((pictures_ / "out.bmp").string()), keep);
    ASSERT_TRUE(files.deleteFile("out.bmp"));
    EXPECT_EQ(pictures_.names(), pictures);
  }
  // Only the cut PNG got as far as writing rows.
  EXPECT_EQ(files.creates, 2);
  addPicture("out.bmp", keep);
  convertToBitmapFile(files, "a.jpg", PictureKind::Jpeg, state_, "out.bmp");
  WriteBitmapFile(files, *state_.bitmap, "whole.bmp");
  EXPECT_EQ(testing::readFileBytes((pictures_ / "out.bmp").string()),
            testing::readFileBytes((pictures_ / "whole.bmp").string()));
  EXPECT_THROW(convertToBitmapFile(files, "a.jpg", PictureKind::Jpeg, state_, "no/out.bmp"),
               FileCreateError);
}

}  // namespace
}  // namespace murivane
