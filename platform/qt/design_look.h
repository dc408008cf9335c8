#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string_view>

#include "core/types.h"

namespace murivane::qt {

// The fonts the designs name, mapped to what a Linux desktop has: metric-compatible Liberation
// faces for "Arial" and "Times New Roman", the desktop's own sans for the Windows UI fonts.
QFont fontFor(const Font& font);

// A design colour; system colours come from the palette.
QColor colorFor(Color color, const QPalette& palette);

// Text the program hands over is bytes in UTF-8.
inline QString fromBytes(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The logic cuts tooltips to a number of bytes, which may end inside a UTF-8 character; that
// cut character is left out rather than shown as a replacement mark.
std::string_view withoutCutCharacter(std::string_view text);

// Widget tooltips guess rich text from their content. A hint is to show as the characters it
// is, on one line with its spaces kept: as it is where Qt takes it for plain text, otherwise
// (a file name like "<img src=...>") as rich text that shows exactly those characters.
QString plainToolTip(std::string_view text);

}  // namespace murivane::qt
