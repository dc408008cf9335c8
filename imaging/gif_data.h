#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/types.h"

namespace murivane {

// Upper bounds the GIF format itself sets; every table below is sized by them.
inline constexpr int kGifMaxColors = 256;

// A GIF colour table: `count` valid entries (0 for none, else a power of two from 2 to 256),
// the rest zero.
struct GifColorTable {
  std::int32_t count = 0;
  std::array<Rgb, kGifMaxColors> entries{};

  // Entry i as a platform colour value; i must be below count.
  Color colorAt(int i) const {
    return makeColor(entries[i].red, entries[i].green, entries[i].blue);
  }
};

// What all frames of one loaded GIF share. Copies of an image share one instance; nothing
// changes it after loading.
struct TGIFData {
  std::vector<std::string> ImageComment;  // comment text not attached to a frame
  std::uint8_t PixelAspect = 0;
  std::uint8_t GlobalBits = 0;       // size bits of the screen descriptor + 1, even without a table
  std::uint8_t ColorResolution = 0;  // colour resolution bits + 1
  GifColorTable GlobalTable;         // count 0 when the file has none
};

// One frame's raster and colour table as loaded; shared by copies of the frame.
struct TGIFItem {
  // The raster as collected from the file: the LZW minimum code size byte, then the data
  // sub-blocks with their length bytes, normally ending with the zero-length block. It points
  // into the loaded file's bytes, which `file` keeps alive, so loading copies no raster.
  std::span<const std::uint8_t> EncodedData;
  std::shared_ptr<const std::vector<std::uint8_t>> file;

  std::int32_t ImageWidth = 0;
  std::int32_t ImageHeight = 0;
  std::uint8_t PackedFields = 0;
  std::uint8_t BitsPerPixel = 0;  // bits of the local table, else of the global one, else 0
  // The local table, or the global one when there is none. Frames without a table of their
  // own share one copy of the global table instead of holding one each. Never null.
  std::shared_ptr<const GifColorTable> ColorTable = std::make_shared<const GifColorTable>();
};

// One extension block as read.
struct TExtension {
  enum Kind : std::uint8_t { GraphicControl = 0, PlainText = 1, Application = 2, Comment = 3 };
  static constexpr int kMaxFixedBlock = 13;

  Kind ExtKind = GraphicControl;
  std::vector<std::string> SubBlockTexts;  // one per non-empty data sub-block
  // The fixed part as read, starting with its block size byte; fixedLength bytes are valid.
  std::array<std::uint8_t, kMaxFixedBlock> FixedBlock{};
  int fixedLength = 0;
};

}  // namespace murivane
