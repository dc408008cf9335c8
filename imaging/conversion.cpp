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
  if (upperCaseExtension(name) == ".JPG") return PictureKind::kJpeg;
  return std::nullopt;
}

void DecodePicture(const FileSystem& files, std::string_view name, PictureKind /*kind*/,
                   ConversionState& state) {
  state.bitmap = DecodeJpegFile(files, name, state.jpeg);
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
