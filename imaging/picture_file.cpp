/*
 * Reads picture files so that the header check and the size bound are applied to the first bytes
 * before the rest is fetched. The three entry points share checkStart() and differ in what they
 * give back: the start alone, the whole content, or a stream that replays the checked start and
 * then pulls more from the open file.
 */
#include "imaging/picture_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/error.h"

namespace murivane {
namespace {

// The header check runs before the size check, so a file that is both the wrong format and too
// large fails with the format's own error.
void checkStart(const FileStart& start, std::string_view name, std::uint64_t maxBytes,
                const PictureHeaderCheck& checkHeader) {
  checkHeader(start.bytes, start.size);
  if (start.size > maxBytes)
    throw Error("Picture too large: " + std::string(name) + " holds more than " +
                std::to_string(maxBytes) + " bytes");
}

// How much of a streamed picture file one read of the file takes: a few system calls for each
// megabyte, and little memory.
constexpr std::size_t kStreamBufferBytes = 64 << 10;

// The checked start again, then the rest of the file, and never more than the bound: a file
// that grows while it is read ends there for the decoder.
class PictureStream : public ByteSource {
 public:
  // left_ counts the bytes that may still be fetched, with the start already taken off. The start
  // must not be longer than maxBytes, or the unsigned subtraction would wrap.
  PictureStream(std::unique_ptr<FileReader> file, std::vector<std::uint8_t> start,
                std::uint64_t maxBytes)
      : file_(std::move(file)), buffer_(std::move(start)), left_(maxBytes - buffer_.size()) {}

  // A short read of the file only makes one buffer smaller; the loop goes on, so a result below
  // into.size() means the file or the bound has ended.
  std::size_t read(std::span<std::uint8_t> into) override {
    std::size_t done = 0;
    while (done < into.size()) {
      if (next_ == buffer_.size() && !refill()) break;
      const std::size_t count = std::min(into.size() - done, buffer_.size() - next_);
      std::memcpy(into.data() + done, buffer_.data() + next_, count);
      next_ += count;
      done += count;
    }
    return done;
  }

 private:
  bool refill() {
    // With 10000 bytes left the request is 10000, not 65536; with none left the file is not asked
    // again.
    buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kStreamBufferBytes, left_)));
    // Cut to what really arrived, so that next_ reaching buffer_.size() marks the end of real
    // data.
    buffer_.resize(buffer_.empty() ? 0 : file_->read(buffer_));
    left_ -= buffer_.size();
    next_ = 0;
    return !buffer_.empty();
  }

  std::unique_ptr<FileReader> file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::uint64_t left_;
};

}  // namespace

FileStart checkPictureFile(const FileSystem& files, std::string_view name, std::uint64_t maxBytes,
                           const PictureHeaderCheck& checkHeader) {
  FileStart start = files.readFileStart(name, kPictureHeaderBytes);
  checkStart(start, name, maxBytes, checkHeader);
  return start;
}

std::vector<std::uint8_t> readPictureFile(const FileSystem& files, std::string_view name,
                                          std::uint64_t maxBytes,
                                          const PictureHeaderCheck& checkHeader) {
  FileStart start = checkPictureFile(files, name, maxBytes, checkHeader);
  // A small file is already whole in its start and needs no second read.
  if (start.size <= start.bytes.size()) return std::move(start.bytes);
  return files.readFile(name, static_cast<std::size_t>(maxBytes));
}

std::unique_ptr<ByteSource> openPictureFile(const FileSystem& files, std::string_view name,
                                            std::uint64_t maxBytes,
                                            const PictureHeaderCheck& checkHeader) {
  // The same open file serves the check and the stream, which continues reading it after the
  // start.
  auto file = files.openFile(name);
  FileStart start = readStartOf(*file, kPictureHeaderBytes);
  checkStart(start, name, maxBytes, checkHeader);
  return std::make_unique<PictureStream>(std::move(file), std::move(start.bytes), maxBytes);
}

}  // namespace murivane
