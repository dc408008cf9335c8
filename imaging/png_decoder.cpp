#include "imaging/png_decoder.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/orientation.h"
#include "imaging/picture_file.h"
#include "imaging/row_handover.h"

#include <spng.h>

namespace murivane {
namespace {

// Ancillary chunks (text, profiles, Exif) are kept to this much, one chunk and all together:
// real files carry a few kilobytes.
constexpr std::size_t kMaxChunkBytes = 8 << 20;
constexpr std::size_t kMaxChunkCache = 16 << 20;

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Where each Adam7 pass takes its pixels within a row.
constexpr std::uint32_t kPassStart[] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kPassStep[] = {8, 8, 4, 4, 2, 2, 1};

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// libspng with its input pulled from a source. A failure of the source must not unwind through
// the library's C frames: the callback keeps it and tells libspng of a stream error, which then
// fails the decode as libspng reports it ("PNG error: stream error"); anything but the source's
// own failure (memory running out) goes on as it was thrown.
class Reader {
 public:
  // The zlib stream's Adler-32 is not checked: every chunk's CRC-32 already covers the
  // compressed bytes, so it would only catch a faulty encoder, at a twentieth of the time.
  explicit Reader(ByteSource& source)
      : source_(source), ctx_(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32)) {
    if (!ctx_) throw std::bad_alloc();
    check(spng_set_png_stream(ctx_.get(), &Reader::read, this));
  }

  spng_ctx* ctx() const { return ctx_.get(); }

  void check(int status) const {
    if (status == 0) return;
    if (failure_) {
      try {
        std::rethrow_exception(failure_);
      } catch (const Error&) {
      }
    }
    if (status == SPNG_EMEM) throw std::bad_alloc();
    throw PngError(spng_strerror(status));
  }

 private:
  static int read(spng_ctx*, void* user, void* into, std::size_t length) {
    auto& reader = *static_cast<Reader*>(user);
    try {
      return reader.source_.read({static_cast<std::uint8_t*>(into), length}) == length
                 ? 0
                 : SPNG_IO_EOF;
    } catch (...) {
      reader.failure_ = std::current_exception();
      return SPNG_IO_ERROR;
    }
  }

  ByteSource& source_;
  std::unique_ptr<spng_ctx, ContextFree> ctx_;
  std::exception_ptr failure_;
};

std::uint8_t overBlack(std::uint8_t colour, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

// Pixels start, start + step, ... of one of libspng's rows (RGB, or RGBA when not opaque) as
// the bitmap's blue, green and red, transparency over black.
void convertPixels(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width, bool opaque,
                   std::uint32_t start, std::uint32_t step) {
  for (std::uint32_t x = start; x < width; x += step) {
    std::uint8_t* pixel = &out[std::size_t{x} * 3];
    if (opaque) {
      const std::uint8_t* from = &in[std::size_t{x} * 3];
      pixel[0] = from[2];
      pixel[1] = from[1];
      pixel[2] = from[0];
      continue;
    }
    const std::uint8_t* from = &in[std::size_t{x} * 4];
    pixel[0] = overBlack(from[2], from[3]);
    pixel[1] = overBlack(from[1], from[3]);
    pixel[2] = overBlack(from[0], from[3]);
  }
}

// The eXIf chunk's orientation. Asked before the image data, so only a chunk before it counts:
// the format puts eXIf there, and one after the image (or a broken one) means orientation 1.
Orientation orientationOf(spng_ctx* ctx) {
  spng_exif exif{};
  if (spng_get_exif(ctx, &exif) != 0 || exif.data == nullptr) return 1;
  return exifOrientation({reinterpret_cast<const std::uint8_t*>(exif.data), exif.length});
}

}  // namespace

PngError::PngError(std::string_view reason) : Error("PNG error: " + std::string(reason)) {}

Bitmap decodePng(ByteSource& source, std::int64_t maxPixels, const RowsFinished& finished) {
  Reader reader(source);
  spng_ctx* ctx = reader.ctx();
  const auto side = static_cast<std::uint32_t>(
      std::min<std::int64_t>(maxPixels, std::numeric_limits<std::int32_t>::max()));
  reader.check(spng_set_image_limits(ctx, side, side));
  reader.check(spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkCache));

  spng_ihdr header{};
  reader.check(spng_get_ihdr(ctx, &header));
  if (std::int64_t{header.width} * header.height > maxPixels)
    throw PngError("image of " + std::to_string(header.width) + " x " +
                   std::to_string(header.height) + " pixels exceeds the limit of " +
                   std::to_string(maxPixels));
  // Row by row, so that no second picture is held: libspng's rows (RGB, or RGBA for a picture
  // with transparency) are converted into the rows they take (see OrientedRows). Each pass of
  // an interlaced file fills its own pixels of a row.
  spng_trns transparency{};
  const int trns = spng_get_trns(ctx, &transparency);  // reads the chunks before the image
  if (trns != SPNG_ECHUNKAVAIL) reader.check(trns);
  const Orientation orientation = orientationOf(ctx);
  // Turned as the rows arrive, so that a picture at the bound is held once; an interlaced
  // row comes in passes, so that picture is turned once whole.
  const bool interlaced = header.interlace_method != 0;
  const auto width = static_cast<std::int32_t>(header.width);
  const auto height = static_cast<std::int32_t>(header.height);
  // Each row of a file that is not interlaced comes once and whole.
  OrientedRows rows(width, height, 24, interlaced ? 1 : orientation, !interlaced);
  const bool opaque = header.color_type != SPNG_COLOR_TYPE_GRAYSCALE_ALPHA &&
                      header.color_type != SPNG_COLOR_TYPE_TRUECOLOR_ALPHA &&
                      trns == SPNG_ECHUNKAVAIL;
  const std::size_t rowBytes = std::size_t{header.width} * (opaque ? 3 : 4);
  const auto convert = [&](std::int32_t y, const std::uint8_t* in, std::uint32_t pass) {
    const std::uint32_t start = interlaced ? kPassStart[pass] : 0;
    const std::uint32_t step = interlaced ? kPassStep[pass] : 1;
    std::uint8_t* out = rows.target(y).data();
    convertPixels(in, out, header.width, opaque, start, step);
    rows.written(y);
  };
  // A large picture that is not interlaced is converted on a second thread, in blocks, while
  // the library decodes the next rows; an upright one is told to `finished` as it goes.
  std::optional<RowHandover> handover;
  if (!interlaced && RowHandover::pays(height, rowBytes))
    handover.emplace(height, rowBytes,
                     [&](std::int32_t first, std::int32_t count, std::span<const std::uint8_t> in) {
                       for (std::int32_t i = 0; i < count; ++i)
                         convert(first + i, &in[static_cast<std::size_t>(i) * rowBytes], 0);
                       if (finished && orientation == 1) finished(rows.bitmap(), first, count);
                     });
  std::vector<std::uint8_t> buffer(handover ? 0 : rowBytes);
  reader.check(spng_decode_image(ctx, nullptr, 0, opaque ? SPNG_FMT_RGB8 : SPNG_FMT_RGBA8,
                                 SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE));
  for (;;) {
    spng_row_info row{};
    int status = spng_get_row_info(ctx, &row);
    if (status == SPNG_EOI) break;
    reader.check(status);
    const auto y = static_cast<std::int32_t>(row.row_num);
    const std::span<std::uint8_t> into = handover ? handover->row(y) : std::span(buffer);
    status = spng_decode_row(ctx, into.data(), into.size());
    if (status != 0 && status != SPNG_EOI) reader.check(status);
    if (handover)
      handover->made(y);
    else
      convert(y, into.data(), row.pass);
    if (status == SPNG_EOI) break;
  }
  if (handover) handover->finish();
  return interlaced ? oriented(rows.take(), orientation) : rows.take();
}

Bitmap decodePng(std::span<const std::uint8_t> data, std::int64_t maxPixels) {
  SpanSource source(data);
  return decodePng(source, maxPixels);
}

Bitmap decodePngFile(const FileSystem& files, std::string_view name, const RowsFinished& finished) {
  const auto source = openPictureFile(
      files, name, kMaxPngFileBytes, [](std::span<const std::uint8_t> start, std::uint64_t) {
        if (start.size() < sizeof kSignature ||
            !std::equal(std::begin(kSignature), std::end(kSignature), start.begin()))
          throw PngError(spng_strerror(SPNG_ESIGNATURE));
      });
  return decodePng(*source, Bitmap::kMaxPixels, finished);
}

}  // namespace murivane
