#include "platform/file_system.h"

namespace murivane {

void FileSystem::writeFilePieces(std::string_view name,
                                 std::span<const std::span<const std::uint8_t>> pieces) {
  std::vector<std::uint8_t> joined;
  for (auto piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  writeFile(name, joined);
}

}  // namespace murivane
