/*
 * Decodes WebP through libwebp in two ways: decodeWebP flattens the first frame onto a 24-bit
 * canvas and turns it upright, while WebPAnimation lists its frames at once and decodes one at
 * each request. Both begin in openCanvas, which demuxes the bytes and checks the canvas size
 * before pixel memory is taken. The demuxer borrows the file's bytes instead of copying them, so
 * they must outlive it and its iterators. Library failures pass through check, which turns a
 * status into an exception, and the C handles sit in small owners that free them when one is
 * thrown.
 */
#include "imaging/webp_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "imaging/orientation.h"
#include "imaging/picture_file.h"

#include <webp/decode.h>
#include <webp/demux.h>

namespace murivane {
namespace {

struct DemuxDelete {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDelete>;

// The library's status codes say what went wrong; it has no texts of its own for them.
std::string_view reasonOf(VP8StatusCode status) {
  // VP8_STATUS_OK and VP8_STATUS_OUT_OF_MEMORY would fall to the default too, but check deals with
  // both before it asks for a text.
  switch (status) {
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "unsupported feature";
    case VP8_STATUS_SUSPENDED:
      return "suspended";
    case VP8_STATUS_USER_ABORT:
      return "user abort";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "not enough data";
    default:
      return "invalid container";
  }
}

// Running out of memory becomes std::bad_alloc, not WebPError, so that a caller does not take it
// for a damaged file.
void check(VP8StatusCode status) {
  if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();
  if (status != VP8_STATUS_OK) throw WebPError(reasonOf(status));
}

// Never returns null. When the bitstream's header reads well but the container around it does not,
// check passes and the last throw reports a bitstream error.
Demuxer demuxOf(std::span<const std::uint8_t> data) {
  const WebPData whole{data.data(), data.size()};
  Demuxer demux(WebPDemux(&whole));
  if (demux) return demux;
  // The demuxer tells no reason; the bitstream's own check names one where it finds one.
  WebPBitstreamFeatures features{};
  check(WebPGetFeatures(data.data(), data.size(), &features));
  throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
}

// Gives 1, the upright orientation, when the container's flags announce no EXIF or the chunk is
// not found. The chunk's bytes are read before its iterator is released.
Orientation orientationOf(WebPDemuxer* demux) {
  if (!(WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return 1;
  WebPChunkIterator chunk{};
  Orientation orientation = 1;
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
    orientation = exifOrientation({chunk.chunk.bytes, chunk.chunk.size});
  WebPDemuxReleaseChunkIterator(&chunk);
  return orientation;
}

// Decodes one frame's bitstream onto the canvas at its place. A frame without alpha that
// covers the canvas is decoded straight into the bitmap's rows (bottom-up, as the library's
// flip gives them); any other goes through the frame's premultiplied pixels, which are its
// colours over black.
void drawFrame(const WebPIterator& frame, Bitmap& canvas) {
  WebPDecoderConfig config;
  // Fails when the library's ABI version does not match the headers this was compiled with.
  if (!WebPInitDecoderConfig(&config)) throw WebPError(reasonOf(VP8_STATUS_INVALID_PARAM));
  check(WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input));
  // Container and bitstream each state a size. The buffer has the bitstream's and the copy below
  // counts by the container's, so a difference could read past the buffer's end.
  if (config.input.width != frame.width || config.input.height != frame.height)
    throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
  // A lossy frame's filtering then runs on a thread of the library's own, beside the parsing.
  config.options.use_threads = 1;
  const bool direct = !config.input.has_alpha && frame.x_offset == 0 && frame.y_offset == 0 &&
                      frame.width == canvas.width() && frame.height == canvas.height();
  // The library writes into the canvas's own memory here, so there is no buffer to free
  // afterwards, whether the decoding succeeds or throws.
  if (direct) {
    config.output.colorspace = MODE_BGR;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = canvas.bits().data();
    config.output.u.RGBA.stride = static_cast<int>(canvas.stride());
    config.output.u.RGBA.size = canvas.bits().size();
    config.options.flip = 1;
    check(WebPDecode(frame.fragment.bytes, frame.fragment.size, &config));
    return;
  }
  // Premultiplied, a blue of 200 at alpha 128 comes out near 100, just what it would be over
  // black; the copy then only has to drop the fourth byte.
  config.output.colorspace = MODE_bgrA;
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  // Set up before the status is checked, so that the library's buffer is freed also when check
  // throws.
  struct Release {
    WebPDecBuffer* buffer;
    ~Release() { WebPFreeDecBuffer(buffer); }
  } release{&config.output};
  check(status);
  const WebPRGBABuffer& pixels = config.output.u.RGBA;
  // Clips the frame to the canvas: at offset 80 on a canvas 100 wide, a frame 40 wide gives 20
  // columns. An offset beyond the edge gives a negative count, and the loop copies nothing.
  const int right = std::min(frame.width, canvas.width() - frame.x_offset);
  const int bottom = std::min(frame.height, canvas.height() - frame.y_offset);
  for (int y = 0; y < bottom; ++y) {
    const std::uint8_t* in = pixels.rgba + static_cast<std::size_t>(y) * pixels.stride;
    std::uint8_t* out = canvas.row(frame.y_offset + y).data() + std::size_t(frame.x_offset) * 3;
    for (int x = 0; x < right; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
  }
}

// The demuxer of a WebP whose canvas lies within the bound.
Demuxer openCanvas(std::span<const std::uint8_t> data, std::int64_t maxPixels, std::int32_t& width,
                   std::int32_t& height) {
  Demuxer demux = demuxOf(data);
  const std::uint32_t w = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::uint32_t h = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  // Multiplied in 64 bits: 70000 x 70000 is 4,900,000,000, which would wrap in 32. A canvas of
  // exactly maxPixels passes.
  if (std::int64_t{w} * h > maxPixels)
    throw WebPError("canvas of " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels exceeds the limit of " + std::to_string(maxPixels));
  width = static_cast<std::int32_t>(w);
  height = static_cast<std::int32_t>(h);
  return demux;
}

// Frame `number` (from 1) of the demuxer, released when it goes.
struct FrameAt {
  WebPIterator iterator{};
  FrameAt(WebPDemuxer* demux, int number) {
    // A constructor that throws gets no destructor call, so the iterator is released here by hand.
    if (!WebPDemuxGetFrame(demux, number, &iterator)) {
      WebPDemuxReleaseIterator(&iterator);
      throw WebPError(reasonOf(VP8_STATUS_NOT_ENOUGH_DATA));
    }
  }
  ~FrameAt() { WebPDemuxReleaseIterator(&iterator); }
  FrameAt(const FrameAt&) = delete;
  FrameAt& operator=(const FrameAt&) = delete;
};

void checkStart(std::span<const std::uint8_t> start) {
  // Bytes 4 to 7, the RIFF size, are not compared. The length test comes first because the
  // comparisons read up to byte 11.
  if (start.size() < 12 || std::memcmp(start.data(), "RIFF", 4) != 0 ||
      std::memcmp(start.data() + 8, "WEBP", 4) != 0)
    throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
}

std::vector<std::uint8_t> readWebPFile(const FileSystem& files, std::string_view name) {
  return readPictureFile(
      files, name, kMaxWebPFileBytes,
      [](std::span<const std::uint8_t> start, std::uint64_t) { checkStart(start); });
}

}  // namespace

WebPError::WebPError(std::string_view reason) : Error("WebP error: " + std::string(reason)) {}

Bitmap decodeWebP(std::span<const std::uint8_t> data, std::int64_t maxPixels) {
  std::int32_t width = 0, height = 0;
  Demuxer demux = openCanvas(data, maxPixels, width, height);
  Bitmap canvas(width, height, 24);
  // The temporary FrameAt lives until the call returns, which keeps the iterator valid while
  // drawFrame reads from it.
  drawFrame(FrameAt(demux.get(), 1).iterator, canvas);
  return oriented(std::move(canvas), orientationOf(demux.get()));
}

Bitmap decodeWebPFile(const FileSystem& files, std::string_view name) {
  return decodeWebP(readWebPFile(files, name));
}

struct WebPAnimation::Demux {
  Demuxer demuxer;
};

WebPAnimation::WebPAnimation(std::vector<std::uint8_t> file, std::int64_t maxPixels)
    : file_(std::move(file)) {
  // Demuxes file_, not the parameter, which has been moved from. As file_ is declared before
  // demux_, it is also destroyed after it.
  demux_ = std::make_unique<Demux>(Demux{openCanvas(file_, maxPixels, width_, height_)});
  WebPDemuxer* demux = demux_->demuxer.get();
  loopCount_ = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_LOOP_COUNT));
  orientation_ = orientationOf(demux);
  const auto count = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
  frames_.reserve(count);
  // The library counts frames from 1, so frames_[0] describes its frame 1. A negative duration
  // becomes 0 before the cast, as -1 would turn into 4294967295 ms.
  for (std::uint32_t number = 1; number <= count; ++number) {
    const FrameAt frameAt(demux, static_cast<int>(number));
    const WebPIterator& at = frameAt.iterator;
    frames_.push_back({.left = at.x_offset,
                       .top = at.y_offset,
                       .width = at.width,
                       .height = at.height,
                       .delayMs = static_cast<std::uint32_t>(std::max(at.duration, 0)),
                       .disposeToBackground = at.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND,
                       .blend = at.blend_method == WEBP_MUX_BLEND});
  }
}

// Defaulted here, where Demux is complete; the unique_ptr could not delete it from the header.
WebPAnimation::~WebPAnimation() = default;

std::vector<std::uint8_t> WebPAnimation::decodeFrame(int index) const {
  // An index out of range throws std::out_of_range here. Without that, -1 would ask the library
  // for frame 0, which it takes to mean the last one.
  const Frame& placed = frame(index);
  const FrameAt at(demux_->demuxer.get(), index + 1);
  std::vector<std::uint8_t> pixels(std::size_t(placed.width) * std::size_t(placed.height) * 4);
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw WebPError(reasonOf(VP8_STATUS_INVALID_PARAM));
  // Alpha stays separate, and the frame is neither placed nor blended here: that is left to the
  // caller, with the offsets and flags in Frame.
  config.output.colorspace = MODE_BGRA;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.data();
  config.output.u.RGBA.stride = placed.width * 4;
  config.output.u.RGBA.size = pixels.size();
  check(WebPGetFeatures(at.iterator.fragment.bytes, at.iterator.fragment.size, &config.input));
  if (config.input.width != placed.width || config.input.height != placed.height)
    throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
  check(WebPDecode(at.iterator.fragment.bytes, at.iterator.fragment.size, &config));
  return pixels;
}

std::shared_ptr<const WebPAnimation> loadWebPAnimation(const FileSystem& files,
                                                       std::string_view name) {
  return std::make_shared<const WebPAnimation>(readWebPFile(files, name));
}

}  // namespace murivane
