// The PNG peer of the PNG and WebP conversion benchmark (bench/png_webp_convert_bench.sh): a
// plain decode of one PNG file to 8-bit RGB through libpng's simplified API, the pixels written
// nowhere.
//
//   png_webp_convert_bench IN.png
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_webp_convert_bench IN.png\n");
    return 1;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    std::fprintf(stderr, "png_webp_convert_bench: %s\n", image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "png_webp_convert_bench: %s\n", image.message);
    return 1;
  }
  // One byte read back, so that the decode cannot be left out.
  return pixels.back() == 1 && pixels.front() == 2;
}
