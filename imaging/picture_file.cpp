#include "imaging/picture_file.h"

#include <string>

#include "core/error.h"

namespace murivane {

FileStart checkPictureFile(const FileSystem& files, std::string_view name, std::uint64_t maxBytes,
                           const PictureHeaderCheck& checkHeader) {
  FileStart start = files.readFileStart(name, kPictureHeaderBytes);
  checkHeader(start.bytes, start.size);
  if (start.size > maxBytes)
    throw Error("Picture too large: " + std::string(name) + " holds more than " +
                std::to_string(maxBytes) + " bytes");
  return start;
}

std::vector<std::uint8_t> readPictureFile(const FileSystem& files, std::string_view name,
                                          std::uint64_t maxBytes,
                                          const PictureHeaderCheck& checkHeader) {
  FileStart start = checkPictureFile(files, name, maxBytes, checkHeader);
  if (start.size <= start.bytes.size()) return std::move(start.bytes);
  return files.readFile(name, static_cast<std::size_t>(maxBytes));
}

}  // namespace murivane
