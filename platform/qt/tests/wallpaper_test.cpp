/*
 * Checks the way of a picture to the desktop's background: from the session variables that choose
 * a setter, through the external tools, the copy of the picture and the commands for Plasma and
 * Sway, to the pixels drawn for an X root window. The drawing tests paint a small Bitmap, pass it
 * on through rowsOf and read the result from a Screen, into whose memory pixman draws. Tests that
 * write files do so in a TempFolder of their own, so no test needs another to have run first.
 * Reads that could block on a named pipe run on a second thread with a time limit.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>

#include "core/error.h"
#include "imaging/bmp_writer.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/wallpaper/cover_screen.h"
#include "platform/qt/wallpaper/desktop_choice.h"
#include "platform/qt/wallpaper/desktop_setters.h"
#include "platform/qt/wallpaper/external_tool.h"
#include "platform/qt/wallpaper/stable_copy.h"
#include "platform/qt/wallpaper/x_root_setter.h"
#include "tests/support/temp_folder.h"

namespace murivane::qt {
namespace {

// One row of the table below. A variable left out of the map counts as unset.
struct Session {
  std::map<std::string, std::string> variables;
  Desktop expected;
};

class DesktopChoiceTest : public ::testing::TestWithParam<Session> {};

TEST_P(DesktopChoiceTest, SessionVariablesChooseTheSetter) {
  const auto& variables = GetParam().variables;
  // Stands in for the process environment, so the variables of the machine running the tests
  // cannot change the outcome. A missing name gives an empty string, which makes unset and empty
  // the same to detectDesktop.
  const Environment environment = [&](const char* name) {
    auto it = variables.find(name);
    return it == variables.end() ? std::string() : it->second;
  };
  EXPECT_EQ(detectDesktop(environment), GetParam().expected);
}

const std::string kX = ":0";
// The rows also fix what wins when several hints are present: a named desktop beats the bare
// display variables, an entry after a colon counts ("ubuntu:GNOME"), DESKTOP_SESSION serves when
// XDG_CURRENT_DESKTOP is unset, and WAYLAND_DISPLAY beats DISPLAY when both are set. An unknown
// name such as "i3" falls back to the X root window.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DesktopChoiceTest,
    ::testing::Values(
        Session{{{"XDG_CURRENT_DESKTOP", "GNOME"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "Budgie:GNOME"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "Unity"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "Pantheon"}, {"DISPLAY", kX}}, Desktop::Gnome},
        Session{{{"XDG_CURRENT_DESKTOP", "X-Cinnamon"}, {"DISPLAY", kX}}, Desktop::Cinnamon},
        Session{{{"XDG_CURRENT_DESKTOP", "MATE"}, {"DISPLAY", kX}}, Desktop::Mate},
        Session{{{"XDG_CURRENT_DESKTOP", "XFCE"}, {"DISPLAY", kX}}, Desktop::Xfce},
        Session{{{"DESKTOP_SESSION", "xfce"}, {"DISPLAY", kX}}, Desktop::Xfce},
        Session{{{"XDG_CURRENT_DESKTOP", "KDE"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                Desktop::Plasma},
        Session{{{"SWAYSOCK", "/run/user/1000/sway-ipc.sock"}, {"WAYLAND_DISPLAY", "wayland-1"}},
                Desktop::Sway},
        Session{{{"XDG_CURRENT_DESKTOP", "sway"}}, Desktop::Sway},
        Session{{{"DISPLAY", kX}}, Desktop::XRoot},
        Session{{{"XDG_CURRENT_DESKTOP", "i3"}, {"DISPLAY", kX}}, Desktop::XRoot},
        Session{{{"XDG_CURRENT_DESKTOP", "LXDE"}, {"DISPLAY", kX}}, Desktop::Lxde},
        Session{{{"DESKTOP_SESSION", "LXDE"}, {"DISPLAY", kX}}, Desktop::Lxde},
        Session{{{"XDG_CURRENT_DESKTOP", "LXQt"}, {"DISPLAY", kX}}, Desktop::Lxqt},
        Session{{{"XDG_CURRENT_DESKTOP", "labwc:wlroots"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                Desktop::Wlroots},
        Session{{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", kX}}, Desktop::Wlroots},
        Session{{}, Desktop::Unsupported}));

TEST(ExternalToolTest, ArgumentsReachTheToolUnchangedWithoutAShell) {
  // printf repeats its format for each further argument, so every argument comes back with a bar
  // behind it. A shell in between would split at the semicolon, run the $(...) and expand the
  // star.
  EXPECT_EQ(runTool("printf", {"%s|", "a b;c", "$(echo no)", "*"}), "a b;c|$(echo no)|*|");
}

TEST(ExternalToolTest, FailuresNameTheTool) {
  try {
    // A shell is started on purpose here, as an easy way to get both an error text and a chosen
    // exit status. The expected message carries the text without the line end that echo adds.
    runTool("sh", {"-c", "echo refused >&2; exit 3"});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot set the wallpaper: sh failed (exit status 3): refused");
  }
  try {
    // A program that cannot be started has no exit status to report, so its message differs from
    // that of one that ran and failed.
    runTool("murivane-no-such-tool", {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Cannot set the wallpaper: murivane-no-such-tool could not be started");
  }
}

// The files of a folder, sorted by name.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order; without sorting, comparing with an
  // expected list would depend on the file system.
  std::sort(names.begin(), names.end());
  return names;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the next line of a test
  // already finds the whole file. Opening truncates: a shorter file written over a longer one
  // keeps no old tail.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty, so comparing it with an expected picture fails
  // instead of throwing.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A bitmap file of width x 1 pixels, as the conversion writes it.
std::vector<std::uint8_t> bmpFile(int width) {
  // Tests use different widths to get files of different content, so a copy can be matched to its
  // source.
  const Bitmap b(width, 1, 24);
  std::vector<std::uint8_t> bytes = bitmapFileHeader(b);
  bytes.insert(bytes.end(), b.bits().begin(), b.bits().end());
  return bytes;
}

TEST(StableCopyTest, EachCopyHasANewNameAndOnlyTheNewestTwoOfOursAreKept) {
  const testing::TempFolder temp;
  const auto folder = temp / "copies";
  std::filesystem::create_directories(folder);
  // What an earlier run left, and a file that is not ours.
  std::ofstream(folder / "wallpaper-0000000000000001.bmp") << "earlier run";
  std::ofstream(folder / "wallpaper-mine.bmp") << "not ours";
  const auto source = temp / "source.bmp";
  // One object makes all three copies, as in a running program; the later checks build new objects
  // on the same folder to act as later runs.
  StableCopy copy(folder.string());
  std::vector<std::string> copies;
  for (int width : {1, 2, 3}) {
    SCOPED_TRACE(width);
    writeBytes(source, bmpFile(width));
    copies.push_back(copy.copy(source.string()));
    // The source goes before the copy is read, which proves that the copy is a file of its own and
    // not a link to the source.
    std::filesystem::remove(source);
    EXPECT_EQ(readBytes(copies.back()), bmpFile(width));
  }
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_NE(copies[1], copies[2]);
  EXPECT_NE(copies[0], copies[2]);
  // Of the four stamped files (the earlier run's and three new ones) the last two remain. The
  // order of the list relies on sorting by name: a later copy has the greater name, and digits
  // come before the "m" of the file that is not ours.
  EXPECT_EQ(filesIn(folder),
            (std::vector<std::string>{std::filesystem::path(copies[1]).filename().string(),
                                      std::filesystem::path(copies[2]).filename().string(),
                                      "wallpaper-mine.bmp"}));
  // A later run never reuses a name: the desktop may still hold the picture it had for it.
  const std::string next = StableCopy(folder.string()).copy(copies[2]);
  // Both paths are in the same folder, so comparing them as text compares the stamps in their
  // names.
  EXPECT_GT(next, copies[2]);
  // The source was removed in the loop above, so there is nothing to copy.
  EXPECT_THROW(copy.copy(source.string()), Error);
  // Nor does it go below a copy stamped by a clock that was ahead: that one would be taken
  // for the newer and the new copy deleted at once.
  const std::string ahead = (folder / "wallpaper-9000000000000000.bmp").string();
  writeBytes(ahead, bmpFile(1));
  // The picture copied here is itself one of the stamped files in the folder, so reading the
  // source and clearing out old copies meet in one call.
  const std::string after = StableCopy(folder.string()).copy(ahead);
  EXPECT_GT(after, ahead);
  // Only the newest two stay, so a name below the one from the future could have cost the new file
  // its place.
  EXPECT_TRUE(std::filesystem::exists(after));
}

TEST(StableCopyTest, ANamedPipeIsRefusedAtOnceInsteadOfHoldingTheTick) {
  const testing::TempFolder folder;
  const std::string fifo = (folder / "x.bmp").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and none comes here. The second thread
  // lets the test give up after a while. The future's destructor waits for that thread, so a
  // blocked reader has to be released before the test can end.
  auto copying = std::async(std::launch::async, [&] {
    try {
      StableCopy((folder / "copies").string()).copy(fifo);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  });
  if (copying.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Open the pipe's other end, so that the blocked reader ends and the test can.
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "the copy waited on the named pipe";
  }
  EXPECT_TRUE(copying.get().starts_with("Cannot set the wallpaper: cannot read " + fifo));
}

TEST(StableCopyTest, AFolderThatCannotTakeTheCopyFailsAlikeForEveryPicture) {
  const testing::TempFolder temp;
  // A regular file in the place of a parent folder stops the creation of the folder even for root,
  // whom missing permissions would not stop.
  const auto blocker = temp / "blocker";
  std::ofstream(blocker) << "a file where the folder should be";
  QtPlatform platform(std::make_unique<GSettingsSetter>(
      std::vector<GSettingsSetter::Key>{}, "org.gnome.desktop.background",
      StableCopy((blocker / "murivane").string())));
  std::vector<std::string> failures;
  // The pictures have different names, as successive ticks produce them. If the message contained
  // the picture's name, the second failure would look new and be reported again.
  for (const char* name : {"murivane-tick-1.bmp", "murivane-tick-2.bmp"}) {
    const auto source = temp / name;
    writeBytes(source, bmpFile(1));
    try {
      platform.setWallpaper(source.string(), WallpaperFit::Desktop);
    } catch (const Error& e) {
      failures.push_back(e.what());
    }
    std::filesystem::remove(source);
  }
  // One report for a lasting failure, naming the folder rather than the picture.
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(blocker.string()), std::string::npos) << failures[0];
  EXPECT_EQ(failures[0].find("murivane-tick-1"), std::string::npos) << failures[0];
  std::filesystem::remove(blocker);

  // A picture that is not there is named, as one the desktop cannot show.
  try {
    // The folder can be created now, so only the missing picture is left to fail. It has to be an
    // UnshowablePictureError; another type would leave the try block and fail the test.
    StableCopy((temp / "murivane-stable-copy-unused").string()).copy("/nonexistent/x.bmp");
    ADD_FAILURE() << "no failure";
  } catch (const UnshowablePictureError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "Cannot set the wallpaper: cannot read /nonexistent/x.bmp"))
        << e.what();
  }
}

TEST(DesktopSettersTest, PlasmaScriptCarriesTheUriAsAStringLiteral) {
  // Holds both kinds of quotes and a backslash, the characters that could end or alter a string
  // literal in the script.
  const std::string uri = "file:///tmp/a'b\"c\\d.bmp";
  const std::string script = PlasmaSetter::script(uri, WallpaperFit::Desktop);
  // The URI contains no square bracket, so the first pair in the script encloses the array with
  // the literal. Parsing that slice as JSON undoes the escaping, and the result must equal the
  // original URI.
  const auto start = script.find('[');
  const auto end = script.find(']');
  const QJsonDocument literal =
      QJsonDocument::fromJson(QByteArray::fromStdString(script.substr(start, end - start + 1)));
  ASSERT_TRUE(literal.isArray());
  EXPECT_EQ(literal.array().at(0).toString().toStdString(), uri);
}

TEST(DesktopSettersTest, SwayGetsTheFileQuotedForItsCommandParser) {
  EXPECT_EQ(SwaySetter::arguments("/home/a b/x.bmp", WallpaperFit::Desktop),
            (std::vector<std::string>{"output", "*", "bg", "\"/home/a b/x.bmp\"", "fill"}));
  // Index 3 is the file argument. A quote inside the path gets a backslash, so that it does not
  // end the quoted string: /q"x becomes "/q\"x".
  EXPECT_EQ(SwaySetter::arguments("/q\"x", WallpaperFit::Desktop)[3], "\"/q\\\"x\"");
}

TEST(DesktopSettersTest, UnsupportedDesktopSaysSo) {
  EXPECT_THROW(UnsupportedDesktopSetter().set("/tmp/x.bmp", WallpaperFit::Fill), Error);
}

// Pictures of every bit count the conversion writes, in the Bitmap's own layout.
Bitmap paintedBitmap(int width, int height, int bits, const std::function<int(int x)>& indexOf) {
  // indexOf gives 0 for red and 1 for blue, at every bit count. The rows are all alike, since it
  // sees only x.
  Bitmap b(width, height, bits);
  if (bits <= 8) {
    // The palette gets its full size, 2, 16 or 256 entries, although only the first two are used.
    b.palette().assign(std::size_t{1} << bits, Rgb{});
    b.palette()[0] = {255, 0, 0};
    b.palette()[1] = {0, 0, 255};
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto row = b.row(y);
      const int i = indexOf(x);
      if (bits == 24) {
        const Rgb c = i ? Rgb{0, 0, 255} : Rgb{255, 0, 0};
        // A 24-bit row stores blue first, then green, then red.
        row[3 * x] = c.blue, row[3 * x + 1] = c.green, row[3 * x + 2] = c.red;
      } else {
        // Packed pixels fill a byte from its high bits down. With 4 bits, x = 3 gives perByte 2
        // and shift 8 - 4 * 2 = 0, the low half of byte 1; with 1 bit, x = 10 gives shift 8 - 3 =
        // 5 in byte 1. The value is OR-ed in, which needs the row to start as zeros.
        const int perByte = 8 / bits, shift = 8 - bits * (x % perByte + 1);
        row[x / perByte] |= static_cast<std::uint8_t>(i << shift);
      }
    }
  return b;
}

// Callers keep the Bitmap in a variable that outlives the rows made from it; keep to that when
// adding a test.
BitmapRows rowsOf(Bitmap& b) {
  return {b.width(), b.height(), b.bitsPerPixel(), b.palette(), b.bits()};
}

// A pixman image over a vector, so a test can read what was drawn without copying it out. pixman
// uses the vector's memory but does not own it: the vector must not be resized, and a Screen must
// not be copied, since both copies would release the same image.
struct Screen {
  Screen(int width, int height)
      : pixels(static_cast<std::size_t>(width) * height),
        image(pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, pixels.data(), width * 4)),
        width(width) {}
  ~Screen() { pixman_image_unref(image); }
  // The top byte of an x8r8g8b8 pixel carries no colour and is masked off.
  std::uint32_t at(int x, int y) const { return pixels[y * width + x] & 0xFFFFFF; }
  // Has to stay declared before image: members are initialised in this order, and the image is
  // created on this vector's memory.
  std::vector<std::uint32_t> pixels;
  pixman_image_t* image;
  int width;
};

// The parameter is the picture's bit count.
class CoverScreenTest : public ::testing::TestWithParam<int> {};

TEST_P(CoverScreenTest, FillsTheScreenKeepingProportionsAndCropsTheOverflow) {
  // A wide picture, left half red and right half blue, scaled to 80 x 20 over a 20 x 20
  // screen: the middle 20 columns show, red then blue, to the very edges.
  Bitmap picture = paintedBitmap(40, 10, GetParam(), [](int x) { return x >= 20; });
  BitmapRows rows = rowsOf(picture);
  Screen screen(20, 20);
  coverScreen(rows, screen.image);
  // At scale 2, 30 of the 80 columns are cropped on each side and the colour edge at picture
  // column 20 lands on screen column 20 * 2 - 30 = 10. Columns 8 and 11 are the nearest ones
  // checked, because 9 and 10 may blend both colours.
  for (int y : {0, 10, 19}) {
    SCOPED_TRACE("row " + std::to_string(y));
    EXPECT_EQ(screen.at(0, y), 0xFF0000u);
    EXPECT_EQ(screen.at(8, y), 0xFF0000u);
    EXPECT_EQ(screen.at(11, y), 0x0000FFu);
    EXPECT_EQ(screen.at(19, y), 0x0000FFu);
  }
}

TEST_P(CoverScreenTest, APictureOfTheScreensSizeIsCopiedPixelForPixel) {
  // An odd width, so that every row ends in padding.
  auto pattern = [](int x) { return x % 3 == 1 || x == 12; };
  Bitmap picture = paintedBitmap(13, 5, GetParam(), pattern);
  BitmapRows rows = rowsOf(picture);
  Screen screen(13, 5);
  coverScreen(rows, screen.image);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x)
      ASSERT_EQ(screen.at(x, y), pattern(x) ? 0x0000FFu : 0xFF0000u) << x << "," << y;
}

// GoogleTest puts the prefix before the suite's name, so these run as BitCounts/CoverScreenTest,
// apart from the plain tests named CoverScreenTest.
INSTANTIATE_TEST_SUITE_P(BitCounts, CoverScreenTest, ::testing::Values(1, 4, 8, 24));

TEST(CoverScreenTest, TrueColourAndPalettePicturesScaleAlike) {
  // The same colours through pixman's two ways: 24-bit rows widened band by band, and
  // palette indexes read whole. Sizes that leave bands and edges uneven, down and up.
  Bitmap indexed(97, 61, 8), rgb(97, 61, 24);
  indexed.palette().resize(256);
  // The products pass 255 and wrap in the cast, which scatters the colours: neighbouring indexes
  // have clearly different ones, and reading a wrong index shows.
  for (int i = 0; i < 256; ++i)
    indexed.palette()[i] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(i * 13)};
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 97; ++x) {
      const auto i = static_cast<std::uint8_t>((x * 5 + y * 11 + x * y) % 256);
      indexed.row(y)[x] = i;
      const Rgb c = indexed.palette()[i];
      rgb.row(y)[3 * x] = c.blue, rgb.row(y)[3 * x + 1] = c.green, rgb.row(y)[3 * x + 2] = c.red;
    }
  // The first size shrinks the picture and the second enlarges it. The third has the picture's own
  // width, so the scale is 1 and 41 of the 61 rows are cropped.
  for (auto [width, height] : {std::pair{40, 33}, std::pair{301, 170}, std::pair{97, 20}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Screen fromIndexes(width, height), fromRgb(width, height);
    BitmapRows a = rowsOf(indexed), b = rowsOf(rgb);
    coverScreen(a, fromIndexes.image);
    coverScreen(b, fromRgb.image);
    EXPECT_EQ(fromIndexes.pixels, fromRgb.pixels);
  }
}

// A picture whose every pixel differs from its neighbours across and down.
Bitmap variedBitmap(int width, int height, int bits) {
  Bitmap b(width, height, bits);
  // 2, 16 or 256 colours; a 24-bit picture has no palette and draws on the same 256.
  const int colours = 1 << std::min(bits, 8);
  auto colourOf = [](int i) {
    return Rgb{static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11),
               static_cast<std::uint8_t>(i * 71)};
  };
  if (bits <= 8) {
    b.palette().assign(static_cast<std::size_t>(colours), Rgb{});
    for (int i = 0; i < colours; ++i) b.palette()[i] = colourOf(i);
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The x * y term makes the step from one pixel to the next depend on the row, 3 in row 0 and
      // 4 in row 1 before the remainder is taken, so a row drawn at the wrong height does not
      // simply look shifted.
      const int i = (x * 3 + y * 5 + x * y) % (bits == 24 ? 256 : colours);
      auto row = b.row(y);
      if (bits == 24) {
        const Rgb c = colourOf(i);
        row[3 * x] = c.blue, row[3 * x + 1] = c.green, row[3 * x + 2] = c.red;
      } else {
        const int perByte = 8 / bits, shift = 8 - bits * (x % perByte + 1);
        row[x / perByte] |= static_cast<std::uint8_t>(i << shift);
      }
    }
  return b;
}

TEST(CoverScreenTest, DrawnABandOfRowsAtATimeTheScreenIsTheSame) {
  // The X root setter sends the screen in bands, the last one short; scaled up, down, cropped
  // at the sides and unscaled, at every bit count the conversion writes, in every mode on two
  // monitors that leave some of the screen without one.
  constexpr int kBandRows = 4;
  for (int bits : {1, 4, 8, 24})
    for (auto [width, height] :
         {std::pair{31, 23}, std::pair{6, 5}, std::pair{70, 9}, std::pair{13, 11}})
      for (WallpaperFit fit : {WallpaperFit::Fill, WallpaperFit::Fit, WallpaperFit::Stretch,
                               WallpaperFit::Center, WallpaperFit::Tile}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(width) + " x " +
                     std::to_string(height) + ", mode " + std::to_string(static_cast<int>(fit)));
        // The left monitor has the full height; the right one leaves out the first and the last
        // row. A width of 31 splits into 15 and 16 columns, so no column is lost to the division.
        const std::vector<ScreenArea> monitors{{0, 0, width / 2, height},
                                               {width / 2, 1, width - width / 2, height - 2}};
        // Two equal pictures, so that drawing the one cannot influence the other.
        Bitmap forWhole = variedBitmap(13, 11, bits), forBands = variedBitmap(13, 11, bits);
        BitmapRows whole = rowsOf(forWhole), rows = rowsOf(forBands);
        Screen expected(width, height), drawn(width, height), band(width, kBandRows);
        coverScreen(whole, expected.image, monitors, fit);
        const ScreenCover cover(rows, width, height, monitors, fit);
        for (int top = 0; top < height; top += kBandRows) {
          const int count = std::min(kBandRows, height - top);
          // Row 0 of the band stands for screen row top. The band image is used again without
          // clearing, so draw also has to paint the places without a monitor, or the previous
          // band's pixels would show there.
          cover.draw(band.image, top, count);
          // Copies only the rows that were asked for: at height 23 the last band starts at row 20
          // and has 3, and the fourth row still belongs to the band before.
          std::copy_n(band.pixels.begin(), count * width, drawn.pixels.begin() + top * width);
        }
        EXPECT_EQ(drawn.pixels, expected.pixels);
      }
}

TEST(CoverScreenTest, EachModePlacesThePictureOnItsMonitor) {
  struct Case {
    int pictureWidth, pictureHeight;
    ScreenArea monitor;
    WallpaperFit fit;
    // The rectangle is the part of the screen that gets the picture; the two numbers after it are
    // where the picture's own corner falls, which may lie outside. Filling 100 x 100 at 300, 50
    // with 50 x 100 takes scale 2, so the top is 50 + (100 - 200) / 2 = 0. In the 3 x 2 case the
    // exact height of 6.67 is centred in the 7 rows shown, hence the extra 1/6.
    Placement expected;
  };
  const Case cases[] = {
      // 200 x 100 on 100 x 100 at 300, 50: unscaled, centred, 50 columns cropped each side.
      {200, 100, {300, 50, 100, 100}, WallpaperFit::Fill, {{300, 50, 100, 100}, 250, 50, 1, 1}},
      {200, 100, {300, 50, 100, 100}, WallpaperFit::Desktop, {{300, 50, 100, 100}, 250, 50, 1, 1}},
      {50, 100, {300, 50, 100, 100}, WallpaperFit::Fill, {{300, 50, 100, 100}, 300, 0, 2, 2}},
      // 100 x 50 between bars of 25 rows.
      {200, 100, {300, 50, 100, 100}, WallpaperFit::Fit, {{300, 75, 100, 50}, 300, 75, 0.5, 0.5}},
      // 3 x 2 in 10 x 10: 10 x 7 (6.67 rounded), a bar of one row above and two below.
      {3,
       2,
       {0, 0, 10, 10},
       WallpaperFit::Fit,
       {{0, 1, 10, 7}, 0, 1 + 1.0 / 6, 10.0 / 3, 10.0 / 3}},
      {200,
       100,
       {300, 50, 100, 100},
       WallpaperFit::Stretch,
       {{300, 50, 100, 100}, 300, 50, 0.5, 1}},
      // Larger than the monitor: centred by whole pixels, cropped to the monitor.
      {201, 100, {300, 50, 100, 100}, WallpaperFit::Center, {{300, 50, 100, 100}, 250, 50, 1, 1}},
      {20, 10, {300, 50, 100, 100}, WallpaperFit::Center, {{340, 95, 20, 10}, 340, 95, 1, 1}},
      {20,
       10,
       {300, 50, 100, 100},
       WallpaperFit::Tile,
       {{300, 50, 100, 100}, 300, 50, 1, 1, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pictureWidth) + " x " + std::to_string(c.pictureHeight) +
                 ", mode " + std::to_string(static_cast<int>(c.fit)));
    const Placement p = placePicture(c.pictureWidth, c.pictureHeight, c.monitor, c.fit);
    EXPECT_EQ(p.shown, c.expected.shown);
    // Scales such as 10 / 3 have no exact binary form, so the numbers are compared with a few
    // units of rounding allowed.
    EXPECT_DOUBLE_EQ(p.left, c.expected.left);
    EXPECT_DOUBLE_EQ(p.top, c.expected.top);
    EXPECT_DOUBLE_EQ(p.scaleX, c.expected.scaleX);
    EXPECT_DOUBLE_EQ(p.scaleY, c.expected.scaleY);
    EXPECT_EQ(p.tiled, c.expected.tiled);
  }
}

TEST(CoverScreenTest, AShrunkPictureIsAveragedNotSampled) {
  // Single-pixel black and white stripes shrunk fivefold: sampled, each pixel would be black or
  // white (a screen pixel's centre falls on a stripe's); averaged, two or three fifths white.
  for (int bits : {1, 24}) {
    SCOPED_TRACE(std::to_string(bits) + " bits");
    Bitmap stripes = paintedBitmap(200, 40, bits, [](int x) { return x % 2; });
    // paintedBitmap paints red and blue; here index 0 becomes black and index 1 white. The 24-bit
    // picture has no palette, so the lines below write its three channels anew.
    if (bits == 1) stripes.palette() = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    if (bits == 24)
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) std::fill_n(stripes.row(y).begin() + 3 * x, 3, x % 2 * 255);
    BitmapRows rows = rowsOf(stripes);
    Screen screen(40, 8);
    coverScreen(rows, screen.image);
    for (int x = 0; x < 40; ++x) {
      // One channel is enough for grey. Two fifths of white is 102 and three fifths 153, both
      // within 30 of 127, while plain black or white is far outside.
      const std::uint32_t grey = screen.at(x, 4) & 0xFF;
      EXPECT_NEAR(static_cast<int>(grey), 127, 30) << "column " << x;
    }
  }
}

// What the program's own reader refuses is a picture the desktop cannot show, whether the X
// root window gets it or a desktop that reads a copy: no report, and no copy is made.
TEST(WallpaperBoundTest, BitmapsTheReaderRefusesAreRefusedFromTheirHeader) {
  // 1,080 bytes: an 8-bit run-length coded bitmap of 16383 x 16383 that ends at once.
  std::vector<std::uint8_t> huge(1080, 0);
  const std::uint8_t header[] = {'B',  'M',  0x38, 4,  0, 0, 0, 0,    0,    0, 0x36,
                                 4,    0,    0,    40, 0, 0, 0, 0xFF, 0x3F, 0, 0,
                                 0xFF, 0x3F, 0,    0,  1, 0, 8, 0,    1,    0};
  std::copy(std::begin(header), std::end(header), huge.begin());
  huge[1079] = 1;  // end of bitmap
  const std::string junk = "no bitmap";
  const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> files{
      {huge, "16383 x 16383 pixels is too large"},
      {{junk.begin(), junk.end()}, "Not a bitmap file"}};

  const testing::TempFolder temp;
  const auto copies = temp / "copies";
  StableCopy stable(copies.string());
  // Both ways of using a picture run through the same checks. This test starts no X server, and
  // the error expected is about the picture, so XRootSetter has to judge the file before a missing
  // display can stop it.
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> setters{
      {"X root window",
       [](const std::string& file) { XRootSetter().set(file, WallpaperFit::Desktop); }},
      {"stable copy", [&](const std::string& file) { stable.copy(file); }}};
  const auto path = temp / "bound.bmp";
  for (const auto& [bytes, reason] : files) {
    SCOPED_TRACE(reason);
    writeBytes(path, bytes);
    for (const auto& [name, set] : setters) {
      SCOPED_TRACE(name);
      try {
        set(path.string());
        ADD_FAILURE() << "no failure";
      } catch (const UnshowablePictureError& e) {
        EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
      }
    }
  }
  // The folder may be missing or empty. The existence check comes first because is_empty throws
  // for a path that does not exist.
  EXPECT_FALSE(std::filesystem::exists(copies) && !std::filesystem::is_empty(copies));
}

TEST(XRootSetterTest, ANamedPipeIsRefusedAtOnce) {
  const testing::TempFolder temp;
  const auto path = temp / "pipe.bmp";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto setting = std::async(std::launch::async,
                            [&] { XRootSetter().set(path.string(), WallpaperFit::Desktop); });
  const bool done = setting.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  // Runs only when the setter is still waiting: opening a pipe for writing would itself block if
  // nobody were reading.
  if (!done) std::ofstream{path};  // a writer that closes at once lets a blocked read end
  EXPECT_TRUE(done);
  // get throws again, on this thread, what the setter threw on the other. It waits for the setter
  // to end, so it has to come after the release above.
  EXPECT_THROW(setting.get(), Error);
}
}  // namespace
}  // namespace murivane::qt
