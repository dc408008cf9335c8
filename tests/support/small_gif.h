#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/little_endian.h"
#include "gif_bytes.h"

namespace murivane::testing {

// Small GIF files for the viewer's and the animator's tests, written out field by field.
// Every file has an 8-entry global colour table; pixels are given as rows of palette letters.
struct SmallGif {
  struct Frame {
    int left = 0, top = 0;
    std::vector<std::string> rows;  // letters of `palette`, one string per row
    std::optional<char> transparent;
    int disposal = 0;
    int delayCs = 0;  // hundredths of a second
  };

  // Letters and colours of the global table, in order; at most 8.
  std::string letters = "RGBYK";
  std::vector<Rgb> colours = {
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {128, 128, 128}};
  int width = 0, height = 0;
  int backgroundIndex = 4;
  std::vector<Frame> frames;

  int indexOf(char letter) const { return static_cast<int>(letters.find(letter)); }

  Bytes bytes() const {
    Bytes out = text("GIF89a");
    appendLe16(out, width);
    appendLe16(out, height);
    out.insert(out.end(), {0x82, static_cast<std::uint8_t>(backgroundIndex), 0});  // 8 entries
    for (int i = 0; i < 8; ++i) {
      const Rgb c = i < static_cast<int>(colours.size()) ? colours[i] : Rgb{};
      out.insert(out.end(), {c.red, c.green, c.blue});
    }
    for (const Frame& f : frames) {
      // Graphic control extension: disposal, transparency flag, delay, transparent index.
      out.insert(out.end(), {0x21, 0xF9, 4,
                             static_cast<std::uint8_t>(f.disposal << 2 | (f.transparent ? 1 : 0))});
      appendLe16(out, f.delayCs);
      out.insert(out.end(),
                 {static_cast<std::uint8_t>(f.transparent ? indexOf(*f.transparent) : 0), 0});
      // Image descriptor, no local table.
      out.push_back(0x2C);
      appendLe16(out, f.left);
      appendLe16(out, f.top);
      appendLe16(out, static_cast<std::uint32_t>(f.rows[0].size()));
      appendLe16(out, static_cast<std::uint32_t>(f.rows.size()));
      out.push_back(0);
      Bytes pixels;
      for (const std::string& row : f.rows)
        for (char letter : row) pixels.push_back(static_cast<std::uint8_t>(indexOf(letter)));
      const Bytes raster = lzwLiteral(3, pixels);
      out.insert(out.end(), raster.begin(), raster.end());
    }
    out.push_back(0x3B);
    return out;
  }
};

}  // namespace murivane::testing
