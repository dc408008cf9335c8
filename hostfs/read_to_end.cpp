#include "hostfs/read_to_end.h"

#include <algorithm>

#include "core/error.h"

namespace murivane {

std::vector<std::uint8_t> readToEnd(
    std::uint64_t size, std::size_t maxBytes,
    const std::function<std::size_t(std::span<std::uint8_t>)>& readInto) {
  if (size > maxBytes) throw ReadError();
  std::vector<std::uint8_t> content;
  // Room for the end-of-file probe below, so that reading a file never copies it once more.
  content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size + 65536)));
  content.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  for (;;) {
    if (done == content.size()) {
      if (content.size() >= maxBytes) break;
      content.resize(std::min(maxBytes, content.size() + 65536));
    }
    const std::size_t read = readInto(std::span(content).subspan(done));
    if (read == 0) break;
    done += read;
  }
  content.resize(done);
  return content;
}

}  // namespace murivane
