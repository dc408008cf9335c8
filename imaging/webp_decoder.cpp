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

void check(VP8StatusCode status) {
  if (status == VP8_STATUS_OUT_OF_MEMORY) throw std::bad_alloc();
  if (status != VP8_STATUS_OK) throw WebPError(reasonOf(status));
}

Demuxer demuxOf(std::span<const std::uint8_t> data) {
  const WebPData whole{data.data(), data.size()};
  Demuxer demux(WebPDemux(&whole));
  if (demux) return demux;
  // The demuxer tells no reason; the bitstream's own check names one where it finds one.
  WebPBitstreamFeatures features{};
  check(WebPGetFeatures(data.data(), data.size(), &features));
  throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
}

Orientation orientationOf(WebPDemuxer* demux) {
  if (!(WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return 1;
  WebPChunkIterator chunk{};
  Orientation orientation = 1;
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk))
    orientation = ExifOrientation({chunk.chunk.bytes, chunk.chunk.size});
  WebPDemuxReleaseChunkIterator(&chunk);
  return orientation;
}

// Decodes one frame's bitstream onto the canvas at its place. A frame without alpha that
// covers the canvas is decoded straight into the bitmap's rows (bottom-up, as the library's
// flip gives them); any other goes through the frame's premultiplied pixels, which are its
// colours over black.
void drawFrame(const WebPIterator& frame, Bitmap& canvas) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw WebPError(reasonOf(VP8_STATUS_INVALID_PARAM));
  check(WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input));
  if (config.input.width != frame.width || config.input.height != frame.height)
    throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
  const bool direct = !config.input.has_alpha && frame.x_offset == 0 && frame.y_offset == 0 &&
                      frame.width == canvas.width() && frame.height == canvas.height();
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
  config.output.colorspace = MODE_bgrA;
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  struct Release {
    WebPDecBuffer* buffer;
    ~Release() { WebPFreeDecBuffer(buffer); }
  } release{&config.output};
  check(status);
  const WebPRGBABuffer& pixels = config.output.u.RGBA;
  const int right = std::min(frame.width, canvas.width() - frame.x_offset);
  const int bottom = std::min(frame.height, canvas.height() - frame.y_offset);
  for (int y = 0; y < bottom; ++y) {
    const std::uint8_t* in = pixels.rgba + static_cast<std::size_t>(y) * pixels.stride;
    std::uint8_t* out = canvas.row(frame.y_offset + y).data() + std::size_t(frame.x_offset) * 3;
    for (int x = 0; x < right; ++x, in += 4, out += 3) std::memcpy(out, in, 3);
  }
}

}  // namespace

WebPError::WebPError(std::string_view reason) : Error("WebP error: " + std::string(reason)) {}

Bitmap DecodeWebP(std::span<const std::uint8_t> data, std::int64_t maxPixels) {
  Demuxer demux = demuxOf(data);
  const std::uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const std::uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if (std::int64_t{width} * height > maxPixels)
    throw WebPError("canvas of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels exceeds the limit of " + std::to_string(maxPixels));
  Bitmap canvas(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24);
  WebPIterator frame{};
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) {
    WebPDemuxReleaseIterator(&frame);
    throw WebPError(reasonOf(VP8_STATUS_NOT_ENOUGH_DATA));
  }
  try {
    drawFrame(frame, canvas);
  } catch (...) {
    WebPDemuxReleaseIterator(&frame);
    throw;
  }
  WebPDemuxReleaseIterator(&frame);
  return Oriented(std::move(canvas), orientationOf(demux.get()));
}

Bitmap DecodeWebPFile(const FileSystem& files, std::string_view name) {
  return DecodeWebP(ReadPictureFile(
      files, name, kMaxWebPFileBytes, [](std::span<const std::uint8_t> start, std::uint64_t) {
        if (start.size() < 12 || std::memcmp(start.data(), "RIFF", 4) != 0 ||
            std::memcmp(start.data() + 8, "WEBP", 4) != 0)
          throw WebPError(reasonOf(VP8_STATUS_BITSTREAM_ERROR));
      }));
}

}  // namespace murivane
