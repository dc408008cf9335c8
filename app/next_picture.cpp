#include "app/next_picture.h"

#include "imaging/gif_image.h"

namespace murivane {
namespace {

// An empty GIF file is an empty image; the desktop would refuse the empty bitmap made of it,
// naming a temporary file already deleted. The report names the picture instead, with the
// failure its header gives.
Error pictureWithoutPixels(const std::string& name) {
  std::string failure = "the picture has no pixels";
  try {
    TGIFImage::VersionOf({});
  } catch (const std::exception& header) {
    failure = header.what();
  }
  return Error("Cannot set the wallpaper to " + name + ": " + failure);
}

}  // namespace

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

void prepareNextPicture(Platform& platform, const JpegSettings& jpeg, PictureKind kind,
                        NextPicture& next) {
  try {
    ConversionState state;
    state.jpeg = jpeg;
    decodePicture(next.files, next.name, kind, state);
    if (state.bitmap->empty()) throw pictureWithoutPixels(next.name);
    next.wallpaper = platform.prepareWallpaper(*state.bitmap, next.fit);
    if (!next.wallpaper) next.bitmapFile = writeTempBitmap(next.files, *state.bitmap);
  } catch (...) {
    next.failure = std::current_exception();
  }
}

}  // namespace murivane
