#include "imaging/conversion.h"

#include "catalogue/collation.h"
#include "imaging/bmp_writer.h"

namespace murivane {

std::string extensionKey(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find_first_of("\\:", dot) != std::string_view::npos)
    return {};
  std::string key(name.substr(dot));
  for (char& c : key) c = foldCase(c);
  return key;
}

std::optional<PictureKind> KindToConvert(std::string_view name) {
  const std::string extension = extensionKey(name);
  if (extension == ".jpg") return PictureKind::kJpeg;
  if (extension == ".gif") return PictureKind::kGif;
  return std::nullopt;
}

void DecodePicture(const FileSystem& files, std::string_view name, PictureKind kind,
                   ConversionState& state) {
  if (kind == PictureKind::kJpeg) {
    state.bitmap = std::make_shared<const Bitmap>(DecodeJpegFile(files, name, state.jpeg));
    return;
  }
  state.gif.LoadFromFile(files, name);
  std::shared_ptr<const Bitmap> frame;
  // The transparent colour only matters for drawing; the file keeps the pixels' own colours.
  state.gif.AssignTo(frame);
  state.bitmap = std::move(frame);
}

void ConversionState::release() {
  bitmap.reset();
  gif.Assign(nullptr);
}

std::string WriteTempBitmap(FileSystem& files, const Bitmap& picture) {
  std::string path = files.createTemporaryFile(".bmp");
  try {
    WriteBitmapFile(files, picture, path);
  } catch (...) {
    files.deleteFile(path);
    throw;
  }
  return path;
}

std::string ConvertToTempBitmap(FileSystem& files, std::string_view entryName, PictureKind kind,
                                ConversionState& state) {
  DecodePicture(files, entryName, kind, state);
  return WriteTempBitmap(files, *state.bitmap);
}

}  // namespace murivane
