#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace murivane {

// Limits of GIF's LZW coding, checked before any table is touched.
inline constexpr int kLzwMaxCodeBits = 12;
inline constexpr int kLzwTableSize = 1 << kLzwMaxCodeBits;  // 4096 entries
inline constexpr int kLzwMinCodeSize = 2;
inline constexpr int kLzwMaxCodeSize = 9;

// Progress of a decoding, for a caller that wants to show it.
enum class ProgressStage { Starting, Running, Ending };
using ProgressHandler =
    std::function<void(ProgressStage stage, int percent, std::string_view message)>;

// What the destination rows look like and how the raster fills them.
struct LzwRaster {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitsPerPixel = 8;  // of the destination rows: 1, 4 or 8
  bool interlaced = false;
};

// Decodes one frame's raster (the code size byte C, then data sub-blocks with their length
// bytes) into `dest`: height rows of Bitmap::strideFor(width, bitsPerPixel) bytes, bottom-up,
// zero-filled by the caller, so pixels the data never reaches stay index 0. As the GIF format
// has it, the codes below the clear code 2^C are the single pixels, whatever the depth of the
// frame's colour table (optimisers write C below it); a pixel keeps the low bits the
// destination holds.
// Returns true when the data proved damaged (a code chain longer than the table) and decoding
// stopped early without failure. Throws InvalidGraphicOperation "GIF code size not in range 2
// to 9", or "Stream read error" when the data ends before the last pixel.
// `progress` may be null; the per-code reports are then compiled out of the loop.
bool DecodeLzw(std::span<const std::uint8_t> encoded, const LzwRaster& raster,
               std::span<std::uint8_t> dest, const ProgressHandler* progress = nullptr);

}  // namespace murivane
