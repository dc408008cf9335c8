/*
 * Converts between rows of colour indexes and GIF bytes held in memory, with giflib doing the
 * coding. Writing and reading each hand giflib a callback that finds its buffer through UserData,
 * so no file on disk is involved. A failed open, write or read ends in std::runtime_error rather
 * than in a partial result.
 */
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace murivane::testing {

// giflib as an independent reference: it writes GIFs for the tests and the benchmark and reads
// them back into plain rows of colour indexes.

// Entry i of the colour tables these helpers write.
inline GifColorType referenceColor(int i) {
  // The casts wrap modulo 256: entry 100 is (100, 44, 155), since 300 - 256 = 44.
  return GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(i * 3),
                      static_cast<GifByteType>(255 - i)};
}

// One frame, `pixels` as rows from the top (width * height indexes below 2^colorBits).
inline std::vector<std::uint8_t> encodeWithGiflib(int width, int height, int colorBits,
                                                  std::span<const std::uint8_t> pixels,
                                                  bool interlaced = false) {
  std::vector<std::uint8_t> out;
  auto write = [](GifFileType* gif, const GifByteType* bytes, int n) {
    auto* o = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    o->insert(o->end(), bytes, bytes + n);
    return n;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, write, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  // GifMakeMapObject takes only power-of-two sizes, which the shift gives: colorBits 3 makes 8
  // entries.
  std::vector<GifColorType> colors(1 << colorBits);
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = referenceColor(static_cast<int>(i));
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
  bool ok = EGifPutScreenDesc(gif, width, height, colorBits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
  std::vector<int> order;
  if (interlaced) {
    // giflib writes lines in the order it gets them, so the four interlace passes are laid out
    // here: height 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < height; y += step) order.push_back(y);
  } else {
    for (int y = 0; y < height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(width);
  for (int y : order) {
    std::memcpy(line.data(), pixels.data() + static_cast<std::size_t>(y) * width, width);
    ok = ok && EGifPutLine(gif, line.data(), width) == GIF_OK;
  }
  // giflib keeps its own copy of the map, so this one is freed whether or not the writes
  // succeeded.
  GifFreeMapObject(map);
  // The close stands before `&& ok` so that it also runs after an earlier failure and releases the
  // handle.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) throw std::runtime_error("giflib could not write the GIF");
  return out;
}

struct ReferenceFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows from the top, de-interlaced
};

// Every frame's indexes as giflib reads them (DGifSlurp, then the raster).
inline std::vector<ReferenceFrame> decodeWithGiflib(std::span<const std::uint8_t> file) {
  struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
  } source{file};
  auto read = [](GifFileType* gif, GifByteType* to, int n) {
    auto* s = static_cast<Source*>(gif->UserData);
    // Near the end the count is cut to the bytes left, and the smaller return value tells giflib
    // that the input ran out.
    std::size_t k = std::min<std::size_t>(n, s->bytes.size() - s->at);
    std::memcpy(to, s->bytes.data() + s->at, k);
    s->at += k;
    return static_cast<int>(k);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&source, read, &error);
  if (!gif) throw std::runtime_error("DGifOpen failed");
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error("giflib could not read the GIF");
  }
  std::vector<ReferenceFrame> frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    ReferenceFrame f{image.ImageDesc.Width, image.ImageDesc.Height, {}};
    // The raster belongs to gif, so the indexes are copied out before DGifCloseFile frees it.
    f.pixels.assign(image.RasterBits,
                    image.RasterBits + static_cast<std::size_t>(f.width) * f.height);
    frames.push_back(std::move(f));
  }
  DGifCloseFile(gif, &error);
  return frames;
}

}  // namespace murivane::testing
