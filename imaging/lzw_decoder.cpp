#include "imaging/lzw_decoder.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/bitmap.h"
#include "core/error.h"
#include "imaging/graphic_error.h"

namespace murivane {
namespace {

// A chain longer than this is damage (only a corrupt table can make one).
constexpr int kMaxChain = kLzwTableSize;
// The guard lets a chain reach kMaxChain + 1 entries before the first pixel is pushed.
constexpr int kStackSize = kMaxChain + 2;

// Codes least significant bit first from the concatenated payloads of the data sub-blocks.
class CodeReader {
 public:
  explicit CodeReader(std::span<const std::uint8_t> data) : data_(data) {}

  // False when the data runs out before `width` more bits.
  bool fetch(int width, int& code) {
    while (bits_ < width) {
      if (pos_ == blockEnd_) {
        if (pos_ >= data_.size()) return false;
        std::size_t length = data_[pos_];
        if (length > data_.size() - pos_ - 1) throw ReadError();  // sub-blocks are read exactly
        ++pos_;
        blockEnd_ = pos_ + length;
        continue;
      }
      buffer_ |= std::uint32_t{data_[pos_++]} << bits_;
      bits_ += 8;
    }
    code = static_cast<int>(buffer_ & ((1u << width) - 1));
    buffer_ >>= width;
    bits_ -= width;
    return true;
  }

  int percentRead() const { return static_cast<int>(pos_ * 100 / data_.size()); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 1;  // past the code size byte
  std::size_t blockEnd_ = 1;
  std::uint32_t buffer_ = 0;
  int bits_ = 0;
};

// Stores pixels left to right, row after row (or in the four interlaced passes), into
// bottom-up rows of `Bits` bits per pixel.
template <int Bits>
class PixelSink {
 public:
  PixelSink(const LzwRaster& raster, std::span<std::uint8_t> dest)
      : dest_(dest.data()),
        stride_(Bitmap::strideFor(raster.width, Bits)),
        width_(raster.width),
        height_(raster.height),
        interlaced_(raster.interlaced),
        // A frame without columns has no pixel to store.
        y_(raster.width > 0 ? 0 : raster.height) {
    if (y_ < height_) row_ = rowStart(0);
  }

  bool full() const { return y_ >= height_; }

  void store(std::uint8_t v) {
    if (full()) return;
    put(x_, v);
    if (++x_ == width_) nextRow();
  }

  // Stores stack[n-1] first, down to stack[0].
  void storeReversed(const std::uint8_t* stack, int n) {
    while (n > 0 && !full()) {
      int run = std::min(n, width_ - x_);
      for (int i = 0; i < run; ++i) put(x_ + i, stack[--n]);
      x_ += run;
      if (x_ == width_) nextRow();
    }
  }

 private:
  std::uint8_t* rowStart(std::int32_t y) const {
    return dest_ + static_cast<std::size_t>(height_ - 1 - y) * stride_;
  }

  void put(std::int32_t x, std::uint8_t v) {
    if constexpr (Bits == 8) {
      row_[x] = v;
    } else if constexpr (Bits == 4) {
      row_[x >> 1] |= (v & 0x0F) << ((x & 1) ? 0 : 4);
    } else {
      row_[x >> 3] |= (v & 1) << (7 - (x & 7));
    }
  }

  void nextRow() {
    x_ = 0;
    y_ = interlaced_ ? nextInterlacedRow(y_) : y_ + 1;
    if (!full()) row_ = rowStart(y_);
  }

  // The passes start at rows 0, 4, 2, 1 and step by 8, 8, 4, 2. A pass whose start row lies
  // outside the picture is skipped, except the last, which ends storing.
  std::int32_t nextInterlacedRow(std::int32_t y) {
    static constexpr int kStep[] = {8, 8, 4, 2};
    y += kStep[pass_];
    if (y < height_) return y;
    if (pass_ == 0) {
      pass_ = 1;
      if (4 < height_) return 4;
    }
    if (pass_ == 1) {
      pass_ = 2;
      if (2 < height_) return 2;
    }
    if (pass_ == 2) {
      pass_ = 3;
      return 1;
    }
    return y;
  }

  std::uint8_t* dest_;
  std::size_t stride_;
  std::int32_t width_;
  std::int32_t height_;
  bool interlaced_;
  std::int32_t x_ = 0;
  std::int32_t y_;
  int pass_ = 0;
  std::uint8_t* row_ = nullptr;
};

// The decoding proper. With Progress false the per-code report is not compiled in, so a
// decoding nobody watches pays nothing for it.
template <int Bits, bool Progress>
bool decode(int codeSize, std::span<const std::uint8_t> encoded, const LzwRaster& raster,
            std::span<std::uint8_t> dest, const ProgressHandler* progress) {
  std::array<std::uint16_t, kLzwTableSize> prefix{};
  std::array<std::uint8_t, kLzwTableSize> suffix{};
  std::array<std::uint8_t, kStackSize> stack;

  const int clearCode = 1 << codeSize;
  const int endCode = clearCode + 1;
  const int firstFree = clearCode + 2;
  // A string's first pixel is a code below the clear code; the rows keep its low Bits bits.
  constexpr int kPixelMask = (1 << Bits) - 1;
  int nextCode = firstFree;
  int width = codeSize + 1;
  int limit = 1 << width;
  int oldCode = 0;
  int firstPixel = 0;
  bool tableFull = false;

  CodeReader reader(encoded);
  PixelSink<Bits> sink(raster, dest);
  int code = 0;
  bool ranOut = !reader.fetch(width, code);
  while (!ranOut && code != endCode && !sink.full()) {
    if (code == clearCode) {
      width = codeSize + 1;
      limit = 1 << width;
      nextCode = firstFree;
      if (!reader.fetch(width, code)) {
        ranOut = true;
        break;
      }
      oldCode = code;
      firstPixel = code & kPixelMask;
      sink.store(static_cast<std::uint8_t>(firstPixel));
      tableFull = false;
    } else {
      const int inCode = code;
      int cur = code;
      int depth = 0;
      // A code not yet in the table (or any larger one) repeats the previous string.
      if (code >= nextCode) {
        cur = oldCode;
        stack[depth++] = static_cast<std::uint8_t>(firstPixel);
      }
      while (cur >= clearCode) {
        if (depth > kMaxChain) return true;  // damaged: keep what was stored
        stack[depth++] = suffix[cur];
        cur = prefix[cur];
      }
      firstPixel = cur & kPixelMask;
      stack[depth++] = static_cast<std::uint8_t>(firstPixel);
      sink.storeReversed(stack.data(), depth);
      if (!tableFull) {
        prefix[nextCode] = static_cast<std::uint16_t>(oldCode);
        suffix[nextCode] = static_cast<std::uint8_t>(firstPixel);
        if (++nextCode >= limit) {
          if (width == kLzwMaxCodeBits) {
            tableFull = true;  // no more entries until the next clear code
          } else {
            ++width;
            limit <<= 1;
          }
        }
      }
      oldCode = inCode;
    }
    ranOut = !reader.fetch(width, code);
    if constexpr (Progress) (*progress)(ProgressStage::Running, reader.percentRead(), {});
  }
  // Data that ends after the last pixel is complete; before it, it is cut short.
  if (ranOut && !sink.full()) throw InvalidGraphicOperation("Stream read error");
  return false;
}

template <bool Progress>
bool decodeRows(int codeSize, std::span<const std::uint8_t> encoded, const LzwRaster& raster,
                std::span<std::uint8_t> dest, const ProgressHandler* progress) {
  switch (raster.bitsPerPixel) {
    case 1:
      return decode<1, Progress>(codeSize, encoded, raster, dest, progress);
    case 4:
      return decode<4, Progress>(codeSize, encoded, raster, dest, progress);
    default:
      return decode<8, Progress>(codeSize, encoded, raster, dest, progress);
  }
}

}  // namespace

bool DecodeLzw(std::span<const std::uint8_t> encoded, const LzwRaster& raster,
               std::span<std::uint8_t> dest, const ProgressHandler* progress) {
  const int b = raster.bitsPerPixel;
  if ((b != 1 && b != 4 && b != 8) || raster.width < 0 || raster.height < 0 ||
      dest.size() < Bitmap::strideFor(raster.width, b) * static_cast<std::size_t>(raster.height))
    throw std::invalid_argument("DecodeLzw: destination does not match the raster");
  if (progress && !*progress) progress = nullptr;

  if (progress) (*progress)(ProgressStage::Starting, 0, {});
  try {
    if (encoded.empty()) throw ReadError();
    const int codeSize = encoded[0];
    if (codeSize < kLzwMinCodeSize || codeSize > kLzwMaxCodeSize)
      throw InvalidGraphicOperation("GIF code size not in range 2 to 9");
    const bool damaged = progress ? decodeRows<true>(codeSize, encoded, raster, dest, progress)
                                  : decodeRows<false>(codeSize, encoded, raster, dest, nullptr);
    if (progress) (*progress)(ProgressStage::Ending, 100, {});
    return damaged;
  } catch (const Error& failure) {
    if (progress) (*progress)(ProgressStage::Ending, 0, failure.what());
    throw;
  }
}

}  // namespace murivane
