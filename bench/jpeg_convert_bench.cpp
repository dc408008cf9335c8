// The picture of the JPEG conversion benchmark (bench/jpeg_convert_bench.sh, which times
// murivane-convert against djpeg on it).
//
//   jpeg_convert_bench --write-photo WIDTH HEIGHT > photo.ppm
//
// writes a synthetic photograph as binary PPM: soft gradients, large shapes, fine texture and
// sensor-like noise, so that it compresses about as a real photograph does.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4 || std::string_view(argv[1]) != "--write-photo") {
    std::fprintf(stderr, "usage: jpeg_convert_bench --write-photo WIDTH HEIGHT > photo.ppm\n");
    return 1;
  }
  int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  if (width <= 0 || height <= 0) return 1;
  std::printf("P6\n%d %d\n255\n", width, height);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    double fy = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
      double fx = static_cast<double>(x) / width;
      double dx = fx - 0.6, dy = fy - 0.4;
      bool sun = dx * dx + dy * dy < 0.02;
      double texture = 18 * std::sin(x * 0.21 + std::sin(y * 0.05) * 3) * std::sin(y * 0.13);
      double base[3] = {fy < 0.55 ? 90 + 120 * fy : 60 + 50 * fx,
                        fy < 0.55 ? 140 + 80 * fy : 110 - 40 * fy,
                        fy < 0.55 ? 230 - 60 * fy : 40 + 30 * fx};
      for (int c = 0; c < 3; ++c) {
        noise = noise * 1664525u + 1013904223u;
        double value = (sun ? 250 - 20 * c : base[c] + (fy < 0.55 ? 0 : texture)) +
                       static_cast<int>(noise >> 27) - 16;
        row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
      }
    }
    std::fwrite(row.data(), 1, row.size(), stdout);
  }
  return 0;
}
