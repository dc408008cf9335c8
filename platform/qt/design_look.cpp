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

QString plainToolTip(std::string_view text) {
  if (text.empty()) return {};
  return Qt::convertFromPlainText(fromBytes(text), Qt::WhiteSpaceNoWrap);
}

}  // namespace murivane::qt
