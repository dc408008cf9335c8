#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace murivane {

// Bytes taken front to back, for a decoder that reads its input as it goes instead of having
// it whole: a picture file far larger than the rows in work is then never held at once.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills `into` with the next bytes unless the source ends first; returns how many it gave,
  // fewer than asked only at the end. Throws the source's own failure (ReadError for a file).
  virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

// The bytes of a span, which must outlive the source.
class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t read(std::span<std::uint8_t> into) override {
    const std::size_t count = std::min(into.size(), data_.size());
    if (count > 0) std::memcpy(into.data(), data_.data(), count);
    data_ = data_.subspan(count);
    return count;
  }

 private:
  std::span<const std::uint8_t> data_;
};

}  // namespace murivane
