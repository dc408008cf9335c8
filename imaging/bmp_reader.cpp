/*
 * Turns the bytes of a Windows bitmap into a Bitmap, or into a view of its rows. A header pass
 * checks sizes, offsets and layout and fills a Header; the row readers index the data relying on
 * those checks, so it has to run before them. Uncompressed and run-length coded rows then take
 * separate paths that share the palette reader. The file functions hand the same header pass to
 * the file layer as a check.
 */
#include "imaging/bmp_reader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "imaging/picture_file.h"

namespace murivane {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

// The header's compression field.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

[[noreturn]] void invalid(const std::string& why) {
  throw BmpError("Bitmap image is not valid: " + why);
}
[[noreturn]] void unsupported(const std::string& what) {
  throw BmpError("Unsupported bitmap format: " + what);
}

// Little-endian fields at fixed offsets; a field past the end of the data is a truncated file.
class Fields {
 public:
  explicit Fields(std::span<const std::uint8_t> data) : data_(data) {}
  std::uint16_t u16(std::size_t at) const {
    need(at, 2);
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  std::uint32_t u32(std::size_t at) const {
    return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
  }
  std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
  // Compares n with what is left after `at` instead of adding the two, since a sum could wrap
  // round and pass. With 60 bytes of data, a field of 4 at 58 fails because only 2 remain.
  void need(std::size_t at, std::size_t n) const {
    if (at > data_.size() || n > data_.size() - at) invalid("the file is truncated");
  }

 private:
  std::span<const std::uint8_t> data_;
};

struct Header {
  std::int32_t width = 0;
  std::int64_t height = 0;  // rows; positive
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::size_t paletteAt = 0;
  std::size_t paletteEntries = 0;
  int paletteEntrySize = 4;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue, for 16 and 32 bits
  std::size_t pixelsAt = 0;
};

// `file` holds at least the headers and the palette of a file of fileSize bytes.
Header readHeader(std::span<const std::uint8_t> file, std::uint64_t fileSize,
                  std::int64_t maxPixels) {
  const Fields f(file);
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') throw BmpError("Not a bitmap file");
  Header h;
  h.pixelsAt = f.u32(10);
  const std::uint32_t headerSize = f.u32(kFileHeaderSize);
  const std::size_t at = kFileHeaderSize;
  std::int64_t height = 0;
  // The core header has unsigned 16-bit sides, so its rows are bottom-up, and no palette count, so
  // the count stays 0 and is filled in below.
  if (headerSize == kCoreHeaderSize) {
    h.width = f.u16(at + 4);
    height = f.u16(at + 6);
    h.bits = f.u16(at + 10);
    h.paletteEntrySize = 3;
  } else if (headerSize == kInfoHeaderSize || headerSize == 52 || headerSize == 56 ||
             headerSize == 108 || headerSize == 124) {
    h.width = f.i32(at + 4);
    height = f.i32(at + 8);
    h.bits = f.u16(at + 14);
    h.compression = f.u32(at + 16);
    h.paletteEntries = f.u32(at + 32);
    if (h.compression == kBitFields) {
      // The masks close the 40-byte header; the longer headers hold them, the short one is
      // followed by them.
      for (int i = 0; i < 3; ++i) h.masks[i] = f.u32(at + kInfoHeaderSize + 4 * i);
    }
  } else {
    unsupported("header of " + std::to_string(headerSize) + " bytes");
  }
  // The reads above check only the fields they touch; this covers the header to its stated end.
  f.need(at, headerSize);

  if (h.width <= 0 || height == 0) invalid("no pixels");
  // The height is held in 64 bits because the magnitude of the lowest 32-bit value, 2147483648,
  // does not fit a signed 32-bit integer.
  h.topDown = height < 0;
  h.height = std::abs(height);

  switch (h.bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      break;
    case 16:
    case 32:
      // Pixels without masks of their own get the default ones: 5 bits per colour at 16 bits, 8
      // bits per colour at 32 bits with the top byte ignored.
      if (h.compression == kRgb) {
        if (h.bits == 16)
          h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
        else
          h.masks[0] = 0xFF0000, h.masks[1] = 0x00FF00, h.masks[2] = 0x0000FF;
      }
      break;
    default:
      unsupported(std::to_string(h.bits) + " bits per pixel");
  }
  // The callers pick run-length or plain decoding by the compression field, so a pair that does
  // not belong together, such as kRle8 at 4 bits, must not get past here.
  const bool fits = h.compression == kRgb || (h.compression == kRle8 && h.bits == 8) ||
                    (h.compression == kRle4 && h.bits == 4) ||
                    (h.compression == kBitFields && (h.bits == 16 || h.bits == 32));
  if (!fits)
    unsupported("compression " + std::to_string(h.compression) + " at " + std::to_string(h.bits) +
                " bits");
  if (h.topDown && h.compression != kRgb && h.compression != kBitFields)
    invalid("run-length coded rows must be stored bottom-up");

  if (h.bits <= 8) {
    const std::size_t full = std::size_t{1} << h.bits;
    // A count of 0 means a full palette. A larger count is cut down because readPalette fills a
    // vector of 2^bits entries: at 4 bits, 0 and 300 both become 16, while 5 stays 5.
    if (h.paletteEntries == 0 || h.paletteEntries > full) h.paletteEntries = full;
    h.paletteAt = at + headerSize;
    f.need(h.paletteAt, h.paletteEntries * h.paletteEntrySize);
  } else {
    h.paletteEntries = 0;
  }
  // The row readers use pixelsAt without testing it again. It is compared with fileSize, not
  // file.size(), because `file` may hold only the start.
  if (h.pixelsAt > fileSize) invalid("the pixels lie past the end of the file");
  // Neither side exceeds 2^31, so the 64-bit product cannot overflow. A caller's maxPixels can
  // lower the bound but not raise it.
  if (std::int64_t{h.width} * h.height > std::min(maxPixels, Bitmap::kMaxPixels))
    invalid("picture of " + std::to_string(h.width) + " x " + std::to_string(h.height) +
            " pixels is too large");
  return h;
}

std::vector<Rgb> readPalette(std::span<const std::uint8_t> file, const Header& h) {
  std::vector<Rgb> palette(std::size_t{1} << h.bits);  // the rest stays black
  for (std::size_t i = 0; i < h.paletteEntries; ++i) {
    // Entries are stored blue, green, red; the entry size steps over a fourth byte where there is
    // one.
    const std::uint8_t* entry = &file[h.paletteAt + i * h.paletteEntrySize];
    palette[i] = Rgb{entry[2], entry[1], entry[0]};
  }
  return palette;
}

// One colour channel taken out of a 16- or 32-bit pixel by its mask, scaled to 8 bits.
struct Channel {
  // shift counts the zero bits below the mask and max is the channel's largest value: 0x03E0 gives
  // 5 and 31. An empty mask needs its own case, as countr_zero would give 32 and a 32-bit value
  // cannot be shifted by that.
  explicit Channel(std::uint32_t mask)
      : mask(mask), shift(mask ? std::countr_zero(mask) : 0), max(mask >> shift) {}
  // Adding half the divisor rounds to the nearest value: with max 31, 16 gives (4080 + 15) / 31 =
  // 132. The product is taken in 64 bits because a wide mask's value times 255 overflows 32. The
  // test for 0 also prevents a division by zero.
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (max == 0) return 0;
    return static_cast<std::uint8_t>((std::uint64_t{(pixel & mask) >> shift} * 255 + max / 2) /
                                     max);
  }
  std::uint32_t mask;
  int shift;
  std::uint32_t max;
};

// The uncompressed rows of the file, checked to lie within it.
template <typename Byte>
std::span<Byte> storedRows(std::span<Byte> file, const Header& h) {
  const std::size_t stride = Bitmap::strideFor(h.width, h.bits);
  const auto rows = static_cast<std::size_t>(h.height);
  // Checked before the picture is allocated: the file must hold every row.
  if (stride > (file.size() - h.pixelsAt) / rows) invalid("the file is truncated");
  return file.subspan(h.pixelsAt, stride * rows);
}

// Uncompressed rows, in any of the stored layouts.
Bitmap readRows(std::span<const std::uint8_t> file, const Header& h) {
  const std::size_t stride = Bitmap::strideFor(h.width, h.bits);
  const auto rows = static_cast<std::size_t>(h.height);
  const auto pixels = storedRows(file, h);
  auto sourceRow = [&](std::int32_t y) {  // y from the top
    // Bottom-up files hold the top row last: with 3 rows, y 0 is stored row 2.
    const std::size_t stored = h.topDown ? y : rows - 1 - y;
    return pixels.subspan(stored * stride, stride);
  };

  if (h.bits <= 8 || h.bits == 24) {
    Bitmap bitmap(h.width, static_cast<std::int32_t>(h.height), h.bits);
    if (h.bits <= 8) bitmap.palette() = readPalette(file, h);
    // The bitmap keeps the file's own row layout, so rows copy unchanged.
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
      auto from = sourceRow(y);
      std::copy(from.begin(), from.end(), bitmap.row(y).begin());
    }
    return bitmap;
  }

  Bitmap bitmap(h.width, static_cast<std::int32_t>(h.height), 24);
  const Channel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
  const int bytes = h.bits / 8;
  for (std::int32_t y = 0; y < bitmap.height(); ++y) {
    auto from = sourceRow(y);
    auto to = bitmap.row(y);
    for (std::int32_t x = 0; x < h.width; ++x) {
      std::uint32_t pixel = 0;
      // Assembles the pixel from its last byte down, as the file is little-endian: 34 12 becomes
      // 0x1234.
      for (int i = bytes - 1; i >= 0; --i) pixel = pixel << 8 | from[x * bytes + i];
      to[3 * x] = blue(pixel);
      to[3 * x + 1] = green(pixel);
      to[3 * x + 2] = red(pixel);
    }
  }
  return bitmap;
}

// Run-length coded rows (8 or 4 bits, always bottom-up). Pixels that the runs skip keep
// index 0; runs past the right or top edge are cut off there; data that ends without the
// end-of-bitmap mark leaves the rest unset.
Bitmap readRunLengths(std::span<const std::uint8_t> file, const Header& h) {
  Bitmap bitmap(h.width, static_cast<std::int32_t>(h.height), h.bits);
  bitmap.palette() = readPalette(file, h);
  const auto data = file.subspan(h.pixelsAt);
  const bool four = h.bits == 4;
  std::int64_t x = 0, y = 0;  // y counts rows from the bottom
  // x moves on even when a pixel is cut off, so a run past the right edge never wraps into the
  // next row; only the end-of-line code sets x back to 0.
  auto put = [&](std::uint8_t value) {
    if (x < h.width && y < h.height) {
      auto stored = bitmap.bits().subspan(static_cast<std::size_t>(y) * bitmap.stride());
      if (four) {
        // Two pixels share a byte, the left one in the high half: x 3 goes to the low half of byte
        // 1, and the other half is kept.
        std::uint8_t& byte = stored[x / 2];
        byte = x % 2 == 0 ? (byte & 0x0F) | value << 4 : (byte & 0xF0) | (value & 0x0F);
      } else {
        stored[x] = value;
      }
    }
    ++x;
  };

  std::size_t pos = 0;
  while (pos + 1 < data.size() && y < h.height) {
    const std::uint8_t count = data[pos], value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // At 4 bits a run alternates the two halves of its value: count 5 with 0x12 gives 1, 2, 1,
      // 2, 1.
      for (int i = 0; i < count && x < h.width; ++i)
        put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // move right and up
      if (pos + 1 >= data.size()) break;
      x += data[pos];
      y += data[pos + 1];
      pos += 2;
    } else {  // `value` pixels stored as they are, padded to a 16-bit boundary
      // Three pixels take 2 bytes at 4 bits, with no padding, but 3 bytes and one of padding at 8
      // bits. The end check leaves the padding out: data that stops just before it is accepted,
      // and the loop condition then ends the reading.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (bytes > data.size() - pos) invalid("a run reaches past the end of the file");
      for (int i = 0; i < value; ++i) {
        const std::uint8_t b = data[pos + (four ? i / 2 : i)];
        put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
      }
      pos += bytes + (bytes % 2);
    }
  }
  return bitmap;
}

}  // namespace

Bitmap decodeBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels) {
  const Header h = readHeader(file, file.size(), maxPixels);
  if (h.compression == kRle8 || h.compression == kRle4) return readRunLengths(file, h);
  return readRows(file, h);
}

namespace {

// Runs the header checks for their exceptions alone and drops the result.
void checkBmpStart(std::span<const std::uint8_t> start, std::uint64_t fileSize) {
  readHeader(start, fileSize, Bitmap::kMaxPixels);
}

}  // namespace

std::vector<std::uint8_t> readBmpFile(const FileSystem& files, std::string_view name) {
  return readPictureFile(files, name, kMaxBmpFileBytes, checkBmpStart);
}

void checkBmpFile(const FileSystem& files, std::string_view name) {
  checkPictureFile(files, name, kMaxBmpFileBytes, checkBmpStart);
}

Bitmap decodeBmpFile(const FileSystem& files, std::string_view name) {
  return decodeBmp(readBmpFile(files, name));
}

BitmapRows readBmpRows(std::span<std::uint8_t> file, Bitmap& decoded, std::int64_t maxPixels) {
  const Header h = readHeader(file, file.size(), maxPixels);
  const auto height = static_cast<std::int32_t>(h.height);
  // The header checks leave 1, 4, 8 and 24 bits for this path. `decoded` stays untouched, and the
  // rows returned point into `file`, which must outlive them.
  if (h.compression == kRgb && !h.topDown && h.bits != 16 && h.bits != 32)
    return {h.width, height, h.bits, h.bits <= 8 ? readPalette(file, h) : std::vector<Rgb>{},
            storedRows(file, h)};
  // From here the rows point into `decoded`, which must stay alive and unchanged while they are
  // used.
  decoded = h.compression == kRle8 || h.compression == kRle4 ? readRunLengths(file, h)
                                                             : readRows(file, h);
  return {decoded.width(), decoded.height(), decoded.bitsPerPixel(), decoded.palette(),
          decoded.bits()};
}

}  // namespace murivane
