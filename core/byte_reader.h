#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/error.h"

namespace murivane {

// A cursor over bytes in memory that never reads outside them. Lenient reads yield what is
// there (missing bytes read as zero); exact reads fail with ReadError.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool atEnd() const { return pos_ >= data_.size(); }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  std::span<const std::uint8_t> data() const { return data_; }

  std::uint8_t byte() { return atEnd() ? 0 : data_[pos_++]; }
  std::span<const std::uint8_t> upTo(std::size_t n) {
    auto taken = data_.subspan(pos_, n < remaining() ? n : remaining());
    pos_ += taken.size();
    return taken;
  }
  std::span<const std::uint8_t> exact(std::size_t n) {
    if (n > remaining()) throw ReadError();
    return upTo(n);
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

}  // namespace murivane
