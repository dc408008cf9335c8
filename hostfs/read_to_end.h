#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace murivane {

// The part of readFile that both hosts share: reads a file of `size` bytes (as it was when
// opened) to its end, within maxBytes, even when it changed meanwhile. `readInto` fills the
// span it is given unless the file ends first, and returns the bytes it read. ReadError for a
// file larger than maxBytes.
std::vector<std::uint8_t> readToEnd(
    std::uint64_t size, std::size_t maxBytes,
    const std::function<std::size_t(std::span<std::uint8_t>)>& readInto);

}  // namespace murivane
