#include "imaging/conversion.h"

#include <cctype>

#include "imaging/bmp_writer.h"

namespace murivane {
namespace {

std::string upperCaseExtension(std::string_view name) {
  auto dot = name.rfind('.');
  std::string extension(dot == std::string_view::npos ? std::string_view{} : name.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

std::optional<PictureKind> KindToConvert(std::string_view name) {
  std::string extension = upperCaseExtension(name);
  if (extension == ".JPG") return PictureKind::kJpeg;
  if (extension == ".GIF") return PictureKind::kGif;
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
