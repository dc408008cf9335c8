#include "app/next_picture.h"

namespace murivane {

FileStamp stampOf(const FileSystem& files, std::string_view name) {
  FileStamp stamp;
  stamp.writeTime = files.lastWriteTime(name);
  try {
    stamp.size = files.readFileStart(name, 0).size;
  } catch (const Error&) {
    // Missing or unreadable: a stamp of its own.
  }
  return stamp;
}

NextPicture::~NextPicture() {
  if (!bitmapFile.empty()) files.deleteFile(bitmapFile);
}

void PrepareNextPicture(Platform& platform, const JpegSettings& jpeg, PictureKind kind,
                        NextPicture& next) {
  try {
    ConversionState state;
    state.jpeg = jpeg;
    DecodePicture(next.files, next.name, kind, state);
    next.wallpaper = platform.prepareWallpaper(*state.bitmap, next.fit);
    if (!next.wallpaper) next.bitmapFile = WriteTempBitmap(next.files, *state.bitmap);
  } catch (...) {
    next.failure = std::current_exception();
  }
}

}  // namespace murivane
