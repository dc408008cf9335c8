#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/byte_source.h"
#include "core/file_system.h"

namespace murivane {

// Bytes of a picture file's start that its header check sees: enough for every header and the
// largest BMP palette.
inline constexpr std::size_t kPictureHeaderBytes = 4096;

// The header check of one format: throws that format's own failure for a file whose start
// (at most kPictureHeaderBytes of a file of `fileSize` bytes) is no such picture.
using PictureHeaderCheck =
    std::function<void(std::span<const std::uint8_t> start, std::uint64_t fileSize)>;

// Checks a picture file through the file layer as readPictureFile does, reading only its start,
// which it returns: for a file that someone else reads whole.
FileStart checkPictureFile(const FileSystem& files, std::string_view name, std::uint64_t maxBytes,
                           const PictureHeaderCheck& checkHeader);

// Reads a picture file through the file layer, its header first: the start goes to
// checkHeader before anything else is read, and a file larger than maxBytes, more than any
// picture within the bounds can take, fails with Error "Picture too large: <name> holds more
// than <maxBytes> bytes" before the rest is read. FileOpenError or ReadError as the file
// layer gives them.
std::vector<std::uint8_t> readPictureFile(const FileSystem& files, std::string_view name,
                                          std::uint64_t maxBytes,
                                          const PictureHeaderCheck& checkHeader);

// Opens a picture file for a decoder that reads it as it goes, with readPictureFile's checks
// and failures: the start goes to checkHeader and the size is held to maxBytes before anything
// more is read. The source gives the file from its first byte on, and never more than maxBytes
// of it, even of a file that grows meanwhile.
std::unique_ptr<ByteSource> openPictureFile(const FileSystem& files, std::string_view name,
                                            std::uint64_t maxBytes,
                                            const PictureHeaderCheck& checkHeader);

}  // namespace murivane
