#pragma once

#include <cstdint>
#include <string>

namespace murivane {

// A platform colour value: red in the low byte, then green, then blue.
using Color = std::uint32_t;
inline constexpr Color kNoColor = 0x1FFFFFFF;  // "no colour"

constexpr Color makeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Color{red} | Color{green} << 8 | Color{blue} << 16;
}
constexpr std::uint8_t redOf(Color c) {
  return c & 0xFF;
}
constexpr std::uint8_t greenOf(Color c) {
  return (c >> 8) & 0xFF;
}
constexpr std::uint8_t blueOf(Color c) {
  return (c >> 16) & 0xFF;
}

// System colours the window designs name; each backend maps them to the desktop's own.
inline constexpr Color kWindowTextColor = 0x80000008;
inline constexpr Color kWindowColor = 0x80000005;
inline constexpr Color kButtonFaceColor = 0x8000000F;

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct Font {
  std::string
      family;  // as the design names it: "Arial", "Times New Roman", "MS Sans Serif", "System"
  int pixelHeight = 0;
  bool bold = false;
  bool italic = false;
  Color color = kWindowTextColor;
  bool operator==(const Font&) const = default;
};

}  // namespace murivane
