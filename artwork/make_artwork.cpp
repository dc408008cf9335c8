// Draws the program's artwork and writes it into one folder:
//   sparkle_strip.bmp            the About window's sparkle: 9 frames of 16 x 16, 8 bits
//   murivane-16.png ... -256.png    the program's icon at the icon theme's sizes
//   murivane.ico                  the same for Windows, at 16 to 256 pixels
// The files are committed; the build embeds them. Run it again only to redraw them:
//   murivane-make-artwork artwork/
// Everything is drawn from a few shapes with 8 x 8 supersampling, so the output depends on
// nothing but this file.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/little_endian.h"

namespace {

using murivane::appendLe16;
using murivane::appendLe32;

using Bytes = std::vector<std::uint8_t>;

void put32BigEndian(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;  // 0..255 for r, g, b; 0..1 for a
};

Colour mix(Colour x, Colour y, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
          x.a + (y.a - x.a) * t};
}

// A shape is a test of a point in the unit square (x right, y down).
using Shape = std::function<bool(double, double)>;

constexpr int kSamples = 8;  // per axis and pixel
// Large icons need fewer samples for the same smoothness, and the artwork test redraws them all.
constexpr int samplesFor(int size) {
  return size > 64 ? 4 : kSamples;
}

// A picture with straight (not premultiplied) alpha, painted shape by shape.
class Canvas {
 public:
  explicit Canvas(int size)
      : size_(size), samples_(samplesFor(size)), pixels_(static_cast<std::size_t>(size) * size) {
    for (auto& p : pixels_) p.a = 0;
  }
  int size() const { return size_; }
  const Colour& at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * size_ + x]; }

  // Paints the shape with a colour that may vary over the square.
  void paint(const Shape& shape, const std::function<Colour(double, double)>& colourAt) {
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < samples_; ++sy)
          for (int sx = 0; sx < samples_; ++sx)
            if (shape((x + (sx + 0.5) / samples_) / size_, (y + (sy + 0.5) / samples_) / size_))
              ++hits;
        if (hits == 0) continue;
        Colour c = colourAt((x + 0.5) / size_, (y + 0.5) / size_);
        over(pixels_[static_cast<std::size_t>(y) * size_ + x], c,
             c.a * hits / (samples_ * samples_));
      }
  }
  void paint(const Shape& shape, Colour colour) {
    paint(shape, [colour](double, double) { return colour; });
  }

 private:
  static void over(Colour& dst, Colour src, double alpha) {
    const double out = alpha + dst.a * (1 - alpha);
    if (out <= 0) return;
    auto channel = [&](double s, double d) { return (s * alpha + d * dst.a * (1 - alpha)) / out; };
    dst = {channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b), out};
  }

  int size_;
  int samples_;
  std::vector<Colour> pixels_;
};

// --- Shapes -------------------------------------------------------------------------------

Shape roundedRect(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return x >= left && x <= right && y >= top && y <= bottom &&
           std::hypot(x - cx, y - cy) <= radius;
  };
}

Shape disc(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    return std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2) <= 1;
  };
}

Shape both(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}
Shape either(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) || b(x, y); };
}

struct Point {
  double x, y;
};

Shape triangle(Point a, Point b, Point c) {
  return [=](double x, double y) {
    auto side = [&](Point p, Point q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
    const double d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
}

// A ring segment from angle `from` to `to` (radians, clockwise on screen since y points down).
Shape arc(double cx, double cy, double inner, double outer, double from, double to) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    if (d < inner || d > outer) return false;
    double a = std::atan2(y - cy, x - cx);
    while (a < from) a += 2 * M_PI;
    return a <= to;
  };
}

// Everything within `width` of the shape.
Shape grown(Shape shape, double width) {
  return [=](double x, double y) {
    if (shape(x, y)) return true;
    for (int i = 0; i < 16; ++i) {
      const double a = i * M_PI / 8;
      if (shape(x + width * std::cos(a), y + width * std::sin(a))) return true;
    }
    return false;
  };
}

// --- The program's icon ---------------------------------------------------------------------
// A framed landscape (sky, sun, two hills) with a circular arrow over its lower right corner:
// a picture that changes.

// Where the parts of the icon go, in fractions of its size. The small icon has its own, laid
// on whole pixels, so that the motif stays clear at 16 pixels.
struct IconLayout {
  double left, top, right, bottom;  // the frame
  double border;                    // frame width
  double outline;                   // dark lines around frame and arrow
  bool innerLine;                   // a dark line between frame and picture
  double arrowX, arrowY, arrowRadius, arrowHalfWidth;
};

IconLayout layoutFor(int size) {
  if (size <= 16) {
    const double px = 1.0 / 16;
    return {0, 2 * px, 1, 13 * px, 2 * px, px, false, 11 * px, 10.5 * px, 3.2 * px, 0.9 * px};
  }
  return {0.03, 0.10, 0.97, 0.82, 0.085, 0.03, true, 0.70, 0.66, 0.19, 0.06};
}

Canvas drawIcon(int size) {
  Canvas canvas(size);
  const IconLayout l = layoutFor(size);
  const Colour woodDark{92, 56, 24}, wood{205, 150, 78}, woodLight{240, 200, 130};

  canvas.paint(roundedRect(l.left, l.top, l.right, l.bottom, l.outline * 1.5), woodDark);
  canvas.paint(roundedRect(l.left + l.outline, l.top + l.outline, l.right - l.outline,
                           l.bottom - l.outline, l.outline),
               [&](double x, double y) {
                 // Lit from the top left.
                 return mix(woodLight, wood, ((x - l.left) + (y - l.top)) * 1.2);
               });

  const double il = l.left + l.border, it = l.top + l.border;
  const double ir = l.right - l.border, ib = l.bottom - l.border;
  const Shape inside = roundedRect(il, it, ir, ib, 0.01);
  if (l.innerLine) canvas.paint(grown(inside, l.outline * 0.6), woodDark);
  canvas.paint(inside, [&](double, double y) {
    return mix(Colour{40, 110, 215}, Colour{165, 215, 250}, (y - it) / (ib - it));
  });
  canvas.paint(both(inside, disc(il + 0.24 * (ir - il), it + 0.30 * (ib - it), 0.085)),
               Colour{255, 214, 64});
  canvas.paint(both(inside, ellipse(il + 0.25 * (ir - il), ib + 0.02, 0.42, 0.26)),
               Colour{98, 172, 70});
  canvas.paint(both(inside, ellipse(il + 0.85 * (ir - il), ib + 0.05, 0.45, 0.22)),
               Colour{46, 128, 52});

  // The circular arrow, clockwise, its head at the top.
  const double cx = l.arrowX, cy = l.arrowY, mid = l.arrowRadius, half = l.arrowHalfWidth;
  const double from = -0.10 * M_PI, to = 1.38 * M_PI;
  const double headWidth = half * 2.3, headLength = half * 3.2;
  const Point base{cx + mid * std::cos(to), cy + mid * std::sin(to)};
  const Point tangent{-std::sin(to), std::cos(to)};
  const Point radial{std::cos(to), std::sin(to)};
  const Shape arrow =
      either(arc(cx, cy, mid - half, mid + half, from, to + 0.02),
             triangle({base.x - radial.x * headWidth, base.y - radial.y * headWidth},
                      {base.x + radial.x * headWidth, base.y + radial.y * headWidth},
                      {base.x + tangent.x * headLength, base.y + tangent.y * headLength}));
  canvas.paint(grown(arrow, size <= 16 ? 0.7 * l.outline : l.outline), Colour{120, 50, 0});
  canvas.paint(arrow, [&](double, double y) {
    return mix(Colour{255, 190, 60}, Colour{230, 80, 10}, (y - (cy - mid)) / (2 * mid));
  });
  return canvas;
}

struct Rgba {
  std::uint8_t r, g, b, a;
};

std::vector<Rgba> toRgba(const Canvas& canvas) {
  std::vector<Rgba> out;
  auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
  };
  for (int y = 0; y < canvas.size(); ++y)
    for (int x = 0; x < canvas.size(); ++x) {
      const Colour& c = canvas.at(x, y);
      out.push_back({byte(c.r), byte(c.g), byte(c.b), byte(c.a * 255)});
    }
  return out;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void pngChunk(Bytes& out, const char* type, const Bytes& data) {
  put32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32BigEndian(out, crc32(typed.data(), typed.size()));
}

// A PNG of 8-bit RGBA whose zlib stream uses stored blocks: every reader takes it, and the
// icons are small enough not to need compression.
Bytes png(int size, const std::vector<Rgba>& pixels) {
  Bytes raw;
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < size; ++x) {
      const Rgba& p = pixels[static_cast<std::size_t>(y) * size + x];
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  Bytes zlib{0x78, 0x01};
  for (std::size_t pos = 0; pos < raw.size();) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    zlib.push_back(pos + n == raw.size() ? 1 : 0);
    appendLe16(zlib, static_cast<unsigned>(n));
    appendLe16(zlib, static_cast<unsigned>(~n & 0xFFFF));
    zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  }
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32BigEndian(zlib, b << 16 | a);

  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put32BigEndian(header, static_cast<std::uint32_t>(size));
  put32BigEndian(header, static_cast<std::uint32_t>(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  pngChunk(out, "IHDR", header);
  pngChunk(out, "IDAT", zlib);
  pngChunk(out, "IEND", {});
  return out;
}

// An icon file with one 32-bit image (and its 1-bit mask) per size, the form every Windows
// version reads.
Bytes ico(const std::vector<std::pair<int, std::vector<Rgba>>>& images) {
  std::vector<Bytes> bodies;
  for (const auto& [size, pixels] : images) {
    Bytes body;
    appendLe32(body, 40);
    appendLe32(body, static_cast<std::uint32_t>(size));
    appendLe32(body, static_cast<std::uint32_t>(2 * size));  // colour rows and mask rows
    appendLe16(body, 1);
    appendLe16(body, 32);
    for (int i = 0; i < 6; ++i) appendLe32(body, 0);
    for (int y = size - 1; y >= 0; --y)
      for (int x = 0; x < size; ++x) {
        const Rgba& p = pixels[static_cast<std::size_t>(y) * size + x];
        body.insert(body.end(), {p.b, p.g, p.r, p.a});
      }
    const int maskStride = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
      Bytes row(static_cast<std::size_t>(maskStride), 0);
      for (int x = 0; x < size; ++x)
        if (pixels[static_cast<std::size_t>(y) * size + x].a < 128) row[x / 8] |= 0x80 >> (x % 8);
      body.insert(body.end(), row.begin(), row.end());
    }
    bodies.push_back(std::move(body));
  }
  Bytes out;
  appendLe16(out, 0);
  appendLe16(out, 1);  // icon
  appendLe16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // A width and height of 256 are written as 0.
    out.push_back(static_cast<std::uint8_t>(images[i].first & 0xFF));
    out.push_back(static_cast<std::uint8_t>(images[i].first & 0xFF));
    out.insert(out.end(), {0, 0});
    appendLe16(out, 1);
    appendLe16(out, 32);
    appendLe32(out, static_cast<std::uint32_t>(bodies[i].size()));
    appendLe32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const Bytes& body : bodies) out.insert(out.end(), body.begin(), body.end());
  return out;
}

// --- The sparkle strip ----------------------------------------------------------------------
// Nine 16 x 16 frames side by side: empty, dot, small slanted star, large slanted star,
// upright star, then the same back down to empty. Palette entry 0 is the key colour, which
// the About window's images leave see-through; the strip's bottom-left pixel carries it.

constexpr int kFrame = 16;
constexpr int kFrames = 9;
constexpr int kShades = 48;  // palette entries 1 .. kShades run from deep cyan to white
const Colour kKey{0, 198, 198};

Colour shade(double level) {
  const Colour deep{0, 150, 235}, cyan{40, 240, 255}, white{255, 255, 255};
  return level < 0.45 ? mix(deep, cyan, level / 0.45) : mix(cyan, white, (level - 0.45) / 0.55);
}

// Brightness (0 for none) of a sparkle at pixel coordinates (x, y) relative to its centre.
// A star's arms point at +-a and +-b; its edges curve inwards like a real glint, the more
// the smaller `curve` is.
using Sparkle = std::function<double(double, double)>;

Sparkle star(Point a, Point b, double glow, double curve) {
  return [=](double x, double y) {
    // Coordinates of (x, y) in the basis of the two arms.
    const double det = a.x * b.y - a.y * b.x;
    const double s = (x * b.y - y * b.x) / det, t = (a.x * y - a.y * x) / det;
    const double shape = std::pow(std::abs(s), curve) + std::pow(std::abs(t), curve);
    const double centre = std::hypot(x, y);
    double level = shape <= 1 ? 1.0 - 0.5 * shape : 0.0;
    // Thin arms still light the pixels they cross.
    for (Point arm : {a, b}) {
      const double length = std::hypot(arm.x, arm.y);
      const double along = std::abs(x * arm.x + y * arm.y) / (length * length);
      const double across = std::abs(x * arm.y - y * arm.x) / length;
      if (along <= 1 && across < 0.5) level = std::max(level, 0.95 - 0.5 * along);
    }
    if (centre < glow) level = std::max(level, 1.0 - 0.3 * centre / glow);
    return level;
  };
}

Sparkle dot(double radius) {
  return [=](double x, double y) {
    const double d = std::hypot(x, y);
    return d <= radius ? 1.0 - 0.6 * d / radius : 0.0;
  };
}

const Sparkle* sparkleFor(int frame) {
  static const Sparkle none = [](double, double) { return 0.0; };
  static const Sparkle small = dot(2.5);
  static const Sparkle slanted = star({4.4, 4.4}, {-4.4, 4.4}, 1.5, 0.45);
  static const Sparkle large = star({5.4, 4.4}, {-5.4, 4.4}, 1.8, 0.45);
  static const Sparkle upright = star({5.5, 0}, {0, 8.0}, 2.2, 0.6);
  static const std::array<const Sparkle*, kFrames> frames{
      &none, &small, &slanted, &large, &upright, &large, &slanted, &small, &none};
  return frames[frame];
}

Bytes sparkleStrip() {
  const int width = kFrame * kFrames;
  std::vector<std::uint8_t> index(static_cast<std::size_t>(width) * kFrame, 0);
  for (int frame = 0; frame < kFrames; ++frame) {
    const Sparkle& sparkle = *sparkleFor(frame);
    for (int y = 0; y < kFrame; ++y)
      for (int x = 0; x < kFrame; ++x) {
        double sum = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            sum += sparkle(x + (sx + 0.5) / kSamples - 7.5, y + (sy + 0.5) / kSamples - 7.5);
        const double level = sum / (kSamples * kSamples);
        // Faint edges stay see-through: the strip has no partial transparency.
        if (level < 0.18) continue;
        const int entry =
            1 + std::clamp(static_cast<int>((level - 0.18) / 0.82 * kShades), 0, kShades - 1);
        index[static_cast<std::size_t>(y) * width + frame * kFrame + x] =
            static_cast<std::uint8_t>(entry);
      }
  }

  Bytes out{'B', 'M'};
  const std::uint32_t dataOffset = 14 + 40 + 256 * 4;
  appendLe32(out, dataOffset + static_cast<std::uint32_t>(index.size()));
  appendLe32(out, 0);
  appendLe32(out, dataOffset);
  appendLe32(out, 40);
  appendLe32(out, width);
  appendLe32(out, kFrame);  // bottom-up
  appendLe16(out, 1);
  appendLe16(out, 8);
  appendLe32(out, 0);
  appendLe32(out, static_cast<std::uint32_t>(index.size()));
  appendLe32(out, 0);
  appendLe32(out, 0);
  appendLe32(out, 256);
  appendLe32(out, 0);
  auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v)); };
  for (int i = 0; i < 256; ++i) {
    Colour c = i == 0 ? kKey : i <= kShades ? shade((i - 1.0) / (kShades - 1)) : Colour{0, 0, 0};
    if (i > 0 && byte(c.r) == byte(kKey.r) && byte(c.g) == byte(kKey.g) &&
        byte(c.b) == byte(kKey.b))
      throw std::logic_error("a shade equals the key colour");
    out.insert(out.end(), {byte(c.b), byte(c.g), byte(c.r), 0});
  }
  for (int y = kFrame - 1; y >= 0; --y)  // width 144 is a multiple of 4: no row padding
    out.insert(out.end(), index.begin() + static_cast<std::ptrdiff_t>(y) * width,
               index.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: murivane-make-artwork OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    const std::string folder = std::string(argv[1]) + "/";
    writeFile(folder + "sparkle_strip.bmp", sparkleStrip());
    // Each size is drawn on its own grid, never scaled from another: the PNGs at the sizes of
    // the freedesktop icon theme, the Windows icon at the sizes Explorer and the taskbar ask for.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
      writeFile(folder + "murivane-" + std::to_string(size) + ".png",
                png(size, toRgba(drawIcon(size))));
    std::vector<std::pair<int, std::vector<Rgba>>> icons;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256})
      icons.emplace_back(size, toRgba(drawIcon(size)));
    writeFile(folder + "murivane.ico", ico(icons));
  } catch (const std::exception& failure) {
    std::cerr << "murivane-make-artwork: " << failure.what() << "\n";
    return 1;
  }
  return 0;
}
