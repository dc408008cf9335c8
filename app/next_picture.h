#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/conversion.h"
#include "platform/platform.h"

namespace murivane {

// A picture file as it was when it was read: a file changed since (written, replaced,
// removed) gives another stamp.
struct FileStamp {
  std::optional<std::int64_t> writeTime;
  std::optional<std::uint64_t> size;  // none when the file could not be opened
  bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const FileSystem& files, std::string_view name);

// The rotation's next picture, chosen and made ready while the interval runs, so that the tick
// only hands it to the desktop.
struct NextPicture {
  explicit NextPicture(FileSystem& files) : files(files) {}
  ~NextPicture();  // a bitmap file written ahead and never shown is deleted
  NextPicture(const NextPicture&) = delete;
  NextPicture& operator=(const NextPicture&) = delete;

  FileSystem& files;
  // The choice: the entry, and in random order every draw that led to it.
  int index = 0;
  bool random = false;
  std::vector<std::int32_t> draws;
  std::string name;
  WallpaperFit fit = WallpaperFit::Desktop;
  FileStamp stamp;
  // What making it ready gave: the desktop's own form of the picture, or a bitmap file for a
  // desktop that reads one, or the failure to report at the tick.
  std::unique_ptr<PreparedWallpaper> wallpaper;
  std::string bitmapFile;
  std::exception_ptr failure;
};

// Decodes the entry and makes it ready for the desktop: in its own form where it takes
// pictures from memory, else as a new temporary bitmap file. What was decoded is let go before
// this returns. Failures (the decoders', the temporary file's, the desktop's) are kept in
// `next.failure`; nothing is thrown.
void prepareNextPicture(Platform& platform, const JpegSettings& jpeg, PictureKind kind,
                        NextPicture& next);

}  // namespace murivane
