/*
 * Translates fonts, colours and UTF-8 bytes into what Qt widgets take; the functions share no
 * state and do not depend on an order among themselves.
 */
#include "platform/qt/design_look.h"

#include <QFontDatabase>
#include <QTextDocument>

namespace murivane::qt {

QFont fontFor(const Font& font) {
  QFont result;
  if (font.family == "Arial")
    result.setFamily("Liberation Sans");
  else if (font.family == "Times New Roman")
    result.setFamily("Liberation Serif");
  else
    result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Qt refuses a pixel size of zero or less, so such a font keeps the size it came with.
  if (font.pixelHeight > 0) result.setPixelSize(font.pixelHeight);
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

QColor colorFor(Color color, const QPalette& palette) {
  switch (color) {
    case kWindowTextColor:
      return palette.color(QPalette::WindowText);
    case kWindowColor:
      return palette.color(QPalette::Base);
    case kButtonFaceColor:
      return palette.color(QPalette::Button);
    default:
      return QColor(redOf(color), greenOf(color), blueOf(color));
  }
}

std::string_view withoutCutCharacter(std::string_view text) {
  std::size_t start = text.size();
  // Steps back over at most three continuation bytes, the most a UTF-8 character has, to reach its
  // lead byte.
  while (start > 0 && text.size() - start < 3 &&
         (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    --start;
  if (start == 0) return text;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  // The lead byte gives the full length: for "a" then E2 82, start is 2 and 1 + 3 exceeds 3, so
  // only "a" stays.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return start - 1 + length > text.size() ? text.substr(0, start - 1) : text;
}

QString plainToolTip(std::string_view text) {
  const QString plain = fromBytes(text);
  if (!Qt::mightBeRichText(plain)) return plain;
  return "<p style=\"white-space:pre\">" + plain.toHtmlEscaped() + "</p>";
}

}  // namespace murivane::qt
