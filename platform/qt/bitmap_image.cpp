/*
 * Turns a bitmap into a QImage, through a colour table for palette pixels or by direct copying for
 * 24-bit ones. toImage picks the path by depth and, only when a key colour is given, converts the
 * result to a format with alpha and clears the matching pixels.
 */
#include "platform/qt/bitmap_image.h"

namespace murivane::qt {
namespace {

QImage indexedImage(const Bitmap& bitmap) {
  const int bits = bitmap.bitsPerPixel();
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_Indexed8);
  // Indexes past the bitmap's palette show black rather than reading outside the table.
  QList<QRgb> table(256, qRgb(0, 0, 0));
  const auto& palette = bitmap.palette();
  for (std::size_t i = 0; i < palette.size() && i < 256; ++i)
    table[static_cast<qsizetype>(i)] = qRgb(palette[i].red, palette[i].green, palette[i].blue);
  image.setColorTable(table);
  const int perByte = 8 / bits;
  const int mask = (1 << bits) - 1;
  for (int y = 0; y < bitmap.height(); ++y) {
    auto source = bitmap.row(y);
    uchar* target = image.scanLine(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 reads byte 1 with shift 8
      // - 4 * 2 = 0, its low half; x = 2 reads the same byte with shift 4.
      const int shift = 8 - bits * (x % perByte + 1);
      target[x] = static_cast<uchar>((source[x / perByte] >> shift) & mask);
    }
  }
  return image;
}

QImage trueColourImage(const Bitmap& bitmap) {
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB888);
  for (int y = 0; y < bitmap.height(); ++y) {
    auto source = bitmap.row(y);
    uchar* target = image.scanLine(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      // The source holds blue first and Format_RGB888 holds red first, so the outer two bytes
      // swap.
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return image;
}

}  // namespace

QImage toImage(const Bitmap& bitmap, std::optional<Rgb> transparentKey) {
  if (bitmap.empty()) return {};
  QImage image = bitmap.bitsPerPixel() == 24 ? trueColourImage(bitmap) : indexedImage(bitmap);
  if (!transparentKey) return image;
  image = image.convertToFormat(QImage::Format_ARGB32);
  // qRgb sets alpha to 255, as the converted opaque pixels have it, so comparing whole values
  // matches exactly the key's colour.
  const QRgb key = qRgb(transparentKey->red, transparentKey->green, transparentKey->blue);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
  }
  return image;
}

}  // namespace murivane::qt
