#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/bitmap.h"
#include "core/file_system.h"
#include "imaging/gif_image.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/png_decoder.h"

namespace murivane {

// The pictures the wallpaper call cannot take as they are.
enum class PictureKind { Jpeg, Gif, Png, WebP };

// The key that picks a picture's reader: the entry's extension from its last "." on, with
// A to Z folded as names are (whatever the host's locale); empty when there is no dot or a
// "\" or ":" follows it, which then belongs to a folder.
std::string extensionKey(std::string_view name);

// The kind of an entry that must be converted, by its extension key: ".JPG", ".JPEG", ".JPE"
// and ".JFIF" are JPEG, ".GIF" is GIF, ".PNG" is PNG, ".WEBP" is WebP. Every other name, BMP
// files among them, goes to the wallpaper call unconverted and gives none.
std::optional<PictureKind> kindToConvert(std::string_view name);

// What the conversion keeps from start-up to exit.
struct ConversionState {
  // Fixed once at start-up; eightBitMode is set for displays of 8 bits per pixel or fewer.
  JpegSettings jpeg;
  // The last picture converted, null before the first. A failed decode leaves it as it was.
  // A GIF's frame 0 is shared with the GIF holder, not copied.
  std::shared_ptr<const Bitmap> bitmap;
  // The GIF holder, reloaded for each GIF entry; its frame 0 becomes the bitmap.
  TGIFImage gif;

  // Lets go of the last picture and of the GIF holder's content.
  void release();
};

// Decodes a JPEG, PNG or WebP file as its decoder gives it (DecodeJpegFile, decodePngFile,
// decodeWebPFile: the right way up, transparency over black; a WebP's first frame), for the
// wallpaper and the viewer alike. Not for GIF, whose frames the GIF holder keeps. Rows may be
// told to `finished` as they are done, as decodePng says.
Bitmap decodeStillPicture(const FileSystem& files, std::string_view name, PictureKind kind,
                          const JpegSettings& jpeg, const RowsFinished& finished = {});

// Decodes the picture into state.bitmap: a JPEG, PNG or WebP as decodeStillPicture gives it, a
// GIF as the 1-, 4- or 8-bit bitmap of its frame 0 alone. Fails with the decoders' errors
// (FileOpenError, ReadError, JpegError, PngError, WebPError, the GIF reader's
// InvalidGraphicOperation). Rows may be told to `finished` as decodeStillPicture says.
void decodePicture(const FileSystem& files, std::string_view name, PictureKind kind,
                   ConversionState& state, const RowsFinished& finished = {});

// Writes the picture as a BMP file that is created new, uniquely named, in the user's
// temporary folder (never in the picture folder, where a picture of any name may be a
// catalogue entry). Returns the file's full path: the caller hands it to the wallpaper call and
// deletes it right after. On failure no file is left: "Cannot create file <path>" when the
// temporary file cannot be created, "Stream write error" when writing falls short (the file is
// deleted again).
std::string writeTempBitmap(FileSystem& files, const Bitmap& picture);

// Decodes the picture as decodePicture does into state.bitmap and writes it as the BMP file
// `bitmapFile`, as WriteBitmapFile would, the rows written while the rest is decoded where the
// decoder gives them early (see StreamedBitmapFile). The file takes its name only when it is
// complete: on failure no new file is left and a file that had the name is as it was.
void convertToBitmapFile(FileSystem& files, std::string_view name, PictureKind kind,
                         ConversionState& state, std::string_view bitmapFile);

// Decodes the picture as decodePicture does and writes it as writeTempBitmap does; nothing is
// created when the decode fails.
std::string ConvertToTempBitmap(FileSystem& files, std::string_view entryName, PictureKind kind,
                                ConversionState& state);

}  // namespace murivane
