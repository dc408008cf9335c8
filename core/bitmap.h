#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace murivane {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// An allocator whose vectors leave new bytes unset where they would zero them (resize), for a
// picture whose rows are written whole before it is used.
template <class T>
struct UnfilledAllocator : std::allocator<T> {
  using value_type = T;
  template <class U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <class U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// The in-memory picture every decoder produces and the BMP writer and the windows consume.
// Pixels are kept in the Windows bitmap's own layout, so writing a file or handing rows to a
// window needs no conversion: rows bottom-up, each padded to a 4-byte stride; 24 bits as
// blue, green, red; 1, 4 and 8 bits as palette indexes, leftmost pixel in the high bits.
class Bitmap {
 public:
  // No picture may claim more pixels than this; a header asking for more is refused before
  // anything is allocated.
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;  // 134 megapixels

  Bitmap() = default;
  // A zero-filled picture. Throws Error("Picture too large ...") beyond kMaxPixels and
  // Error for a bit count other than 1, 4, 8 or 24.
  Bitmap(std::int32_t width, std::int32_t height, int bitsPerPixel);
  // The same with its bytes left unset, for a decoder that writes every byte of every row
  // (the padding too) before the picture is used: a large picture's memory is then first
  // touched where its rows are made, not all at once before.
  struct Unfilled {};
  Bitmap(std::int32_t width, std::int32_t height, int bitsPerPixel, Unfilled);

  // Worked out in 64 bits: at the pixel cap, a width times 32 bits does not fit 32-bit sizes.
  static std::size_t strideFor(std::int32_t width, int bitsPerPixel) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 *
                                    4);
  }

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  int bitsPerPixel() const { return bitsPerPixel_; }
  std::size_t stride() const { return strideFor(width_, bitsPerPixel_); }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // Palette for 8 bits or fewer: at most 2^bitsPerPixel colours.
  std::vector<Rgb>& palette() { return palette_; }
  const std::vector<Rgb>& palette() const { return palette_; }

  // All rows, bottom row first.
  std::span<std::uint8_t> bits() { return bits_; }
  std::span<const std::uint8_t> bits() const { return bits_; }

  // Row y counted from the top of the picture.
  std::span<std::uint8_t> row(std::int32_t y) {
    return std::span(bits_).subspan(static_cast<std::size_t>(height_ - 1 - y) * stride(), stride());
  }
  std::span<const std::uint8_t> row(std::int32_t y) const {
    return std::span(bits_).subspan(static_cast<std::size_t>(height_ - 1 - y) * stride(), stride());
  }

  // The colour of pixel (x, y), y from the top, whatever the bit count.
  Rgb pixel(std::int32_t x, std::int32_t y) const;

  bool operator==(const Bitmap&) const = default;

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  int bitsPerPixel_ = 24;
  std::vector<Rgb> palette_;
  std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>> bits_;
};

}  // namespace murivane
