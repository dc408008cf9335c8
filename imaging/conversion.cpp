#include "imaging/conversion.h"

#include "catalogue/collation.h"
#include "imaging/bmp_writer.h"

namespace murivane {

// The extension is compared with the one case folding of names, which leaves every byte but
// A to Z alone, whatever the host's locale.
std::optional<PictureKind> KindToConvert(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::string extension(name.substr(dot));
  for (char& c : extension) c = foldCase(c);
  if (extension == ".jpg") return PictureKind::kJpeg;
  if (extension == ".gif") return PictureKind::kGif;
  return std::nullopt;
}

void DecodePicture(const FileSystem& files, std::string_view name, PictureKind kind,
                   ConversionState& state) {
  if (kind == PictureKind::kJpeg) {
    state.bitmap = DecodeJpegFile(files, name, state.jpeg);
    return;
  }
  state.gif.LoadFromFile(files, name);
  Bitmap frame;
  // The transparent colour only matters for drawing; the file keeps the pixels' own colours.
  state.gif.AssignTo(frame);
  state.bitmap = std::move(frame);
}

std::string ConvertToTempBitmap(FileSystem& files, std::string_view entryName, PictureKind kind,
                                ConversionState& state) {
  DecodePicture(files, entryName, kind, state);
  std::string path = files.createTemporaryFile(".bmp");
  try {
    WriteBitmapFile(files, state.bitmap, path);
  } catch (...) {
    files.deleteFile(path);
    throw;
  }
  return path;
}

}  // namespace murivane
