/*
 * Chooses a decoder from a file name's extension, decodes the picture into the shared conversion
 * state and writes it out as a BMP file. GIFs go through the state's GIF holder, the other kinds
 * through their still-picture decoders. Output goes either to a temporary file written after
 * decoding or to a named file that can be filled while decoding runs.
 */
#include "imaging/conversion.h"

#include "core/collation.h"
#include "imaging/bmp_writer.h"
#include "imaging/png_decoder.h"
#include "imaging/webp_decoder.h"

namespace murivane {

std::string extensionKey(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // In "C:\a.b\pic" the last dot is followed by a "\", so it belongs to the folder and the key is
  // empty.
  if (dot == std::string_view::npos || name.find_first_of("\\:", dot) != std::string_view::npos)
    return {};
  std::string key(name.substr(dot));
  for (char& c : key) c = foldCase(c);
  return key;
}

std::optional<PictureKind> kindToConvert(std::string_view name) {
  const std::string extension = extensionKey(name);
  if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe" || extension == ".jfif")
    return PictureKind::Jpeg;
  if (extension == ".gif") return PictureKind::Gif;
  if (extension == ".png") return PictureKind::Png;
  if (extension == ".webp") return PictureKind::WebP;
  return std::nullopt;
}

Bitmap decodeStillPicture(const FileSystem& files, std::string_view name, PictureKind kind,
                          const JpegSettings& jpeg, const RowsFinished& finished) {
  // Only the PNG decoder is given `finished`. The default case decodes as JPEG, so GIFs must be
  // kept away from here, as decodePicture does.
  switch (kind) {
    case PictureKind::Png:
      return decodePngFile(files, name, finished);
    case PictureKind::WebP:
      return decodeWebPFile(files, name);
    default:
      return DecodeJpegFile(files, name, jpeg);
  }
}

void decodePicture(const FileSystem& files, std::string_view name, PictureKind kind,
                   ConversionState& state, const RowsFinished& finished) {
  if (kind != PictureKind::Gif) {
    // The assignment happens only after the decoder returns, so an exception leaves the previous
    // picture in place.
    state.bitmap =
        std::make_shared<const Bitmap>(decodeStillPicture(files, name, kind, state.jpeg, finished));
    return;
  }
  state.gif.LoadFromFile(files, name);
  std::shared_ptr<const Bitmap> frame;
  // The transparent colour only matters for drawing; the file keeps the pixels' own colours.
  state.gif.AssignTo(frame);
  state.bitmap = std::move(frame);
}

// A GIF's frame is shared between the two members, so both have to let go before its memory can be
// freed.
void ConversionState::release() {
  bitmap.reset();
  gif.Assign(nullptr);
}

std::string writeTempBitmap(FileSystem& files, const Bitmap& picture) {
  std::string path = files.createTemporaryFile(".bmp");
  try {
    WriteBitmapFile(files, picture, path);
  } catch (...) {
    files.deleteFile(path);
    throw;
  }
  return path;
}

void convertToBitmapFile(FileSystem& files, std::string_view name, PictureKind kind,
                         ConversionState& state, std::string_view bitmapFile) {
  StreamedBitmapFile file(files, bitmapFile);
  // If the decode throws, `file` is destroyed without finish, and the target name is left alone.
  // When the callback is never called, finish writes all the rows.
  decodePicture(files, name, kind, state,
                [&](const Bitmap& picture, std::int32_t top, std::int32_t count) {
                  file.rowsFinished(picture, top, count);
                });
  file.finish(*state.bitmap);
}

std::string ConvertToTempBitmap(FileSystem& files, std::string_view entryName, PictureKind kind,
                                ConversionState& state) {
  decodePicture(files, entryName, kind, state);
  return writeTempBitmap(files, *state.bitmap);
}

}  // namespace murivane
