#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_source.h"

namespace murivane {

// Attribute bits of a found entry, as the host's file attributes number them.
namespace attr {
inline constexpr std::uint32_t kReadOnly = 1;
inline constexpr std::uint32_t kHidden = 2;
inline constexpr std::uint32_t kSystem = 4;
inline constexpr std::uint32_t kVolumeLabel = 8;
inline constexpr std::uint32_t kFolder = 16;
inline constexpr std::uint32_t kArchive = 32;
}  // namespace attr

// One entry of a folder search: the bare name as stored (bytes as the file system gives
// them), its attribute bits, size and last-write time (seconds since 1970). A host whose
// listing gives only names and types (POSIX) leaves the size, the time and the read-only bit
// unset where it would need a call per entry to learn them: the program reads the name and
// the folder bit alone.
struct SearchRecord {
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t writeTime = 0;
};

// The first bytes of a file and the size of the whole file.
struct FileStart {
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = 0;
};

// A file open for reading, front to back; closed when destroyed.
class FileReader : public ByteSource {
 public:
  // The file's size when it was opened; it may grow or shrink while it is read.
  virtual std::uint64_t size() const = 0;
};

// A file open for writing at any offset, for content made out of order (a bitmap's rows as a
// decoder finishes them, the last first). Destroyed unclosed, it is closed as it stands.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // Writes the bytes at the offset, the file growing as needed. WriteError when it falls short.
  virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Closes the file; WriteError when not all that was written reached it.
  virtual void close() = 0;
};

// A running search. It may hand over more than the mask asked for (hosts differ in their
// wildcard rules); the caller checks the mask itself. Destroying it ends the search.
class FolderSearch {
 public:
  virtual ~FolderSearch() = default;
  virtual std::optional<SearchRecord> next() = 0;
};

// replaceFile writes the new content to a file named by this prefix and six letters or digits,
// in the folder of the file it replaces, and renames it over that file. A save killed between
// the two leaves such a file behind; it is the program's own.
inline constexpr std::string_view kReplacementPrefix = ".murivane-";
inline constexpr std::size_t kReplacementUniqueLength = 6;

// The host's files. Relative names resolve against currentFolder(), which never changes.
// Failures throw the system's messages (platform/error.h) naming the file as it was given.
class FileSystem {
 public:
  // Larger files are refused by readFile unless the caller allows more.
  static constexpr std::size_t kDefaultMaxRead = std::size_t{1} << 30;

  virtual ~FileSystem() = default;

  // The full path of the current folder, without a trailing separator except at a root.
  virtual std::string currentFolder() const = 0;
  virtual char separator() const = 0;

  // True when a file (not a folder) of this name exists.
  virtual bool fileExists(std::string_view name) const = 0;
  // A file's last-write time (seconds since 1970), for the few files whose age matters; none
  // when the file is not there.
  virtual std::optional<std::int64_t> lastWriteTime(std::string_view name) const = 0;
  // The whole file. FileOpenError when it cannot be opened, ReadError when it cannot be read
  // in full or is larger than maxBytes.
  virtual std::vector<std::uint8_t> readFile(std::string_view name,
                                             std::size_t maxBytes = kDefaultMaxRead) const = 0;
  // The first `count` bytes (all of a shorter file) and the file's size, so that a header can
  // be checked before a large file is read. FileOpenError or ReadError as readFile.
  FileStart readFileStart(std::string_view name, std::size_t count) const;
  // The file open for reading piece by piece, for a decoder that takes it as it goes.
  // FileOpenError as readFile; its reads throw ReadError.
  virtual std::unique_ptr<FileReader> openFile(std::string_view name) const = 0;
  // Replaces the file in one rename: the content goes to a new file in the same folder first.
  // On failure (FileCreateError naming `name`, or WriteError) the old file is as it was.
  virtual void replaceFile(std::string_view name, std::span<const std::uint8_t> content) = 0;
  // Creates or truncates the file and writes it. FileCreateError or WriteError.
  virtual void writeFile(std::string_view name, std::span<const std::uint8_t> content) = 0;
  // As writeFile with the pieces joined, for large content that should not be copied to be
  // joined (a header before a picture's rows). Hosts that can write pieces override it.
  virtual void writeFilePieces(std::string_view name,
                               std::span<const std::span<const std::uint8_t>> pieces);
  // Creates or truncates the file and opens it for writeAt. FileCreateError.
  virtual std::unique_ptr<FileWriter> createFile(std::string_view name) = 0;
  // Opens a new file for writeAt that replaces the file of this name as replaceFile does (same
  // folder, same refusal of a read-only file, without the flush to disk): close() renames it
  // over that file; destroyed unclosed, it is deleted and the old file is as it was.
  // FileCreateError naming `name`, or WriteError.
  virtual std::unique_ptr<FileWriter> createReplacement(std::string_view name) = 0;
  // False when there was nothing to delete or it could not be deleted.
  virtual bool deleteFile(std::string_view name) = 0;
  // Creates a new, uniquely named, empty file readable only by the user in the user's
  // temporary folder, and returns its full path. FileCreateError when it cannot.
  virtual std::string createTemporaryFile(std::string_view suffix) = 0;
  // Starts a search of one folder (given with its trailing separator) for a wildcard mask.
  // A missing or unreadable folder gives a search that finds nothing.
  virtual std::unique_ptr<FolderSearch> startSearch(std::string_view folder,
                                                    std::string_view mask) const = 0;
};

// The first `count` bytes of an open file (all of a shorter one), read from where it stands,
// and its size.
FileStart readStartOf(FileReader& file, std::size_t count);

// True for the name of a file that replaceFile writes before its rename.
bool isReplacementName(std::string_view name);

// Deletes the files of the current folder that replaceFile left behind, except those written
// in the last minute, which may still be another running save's. Files that cannot be deleted
// stay; nothing fails.
void removeLeftoverReplacements(FileSystem& files);

}  // namespace murivane
