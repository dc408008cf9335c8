/* The peer of the PNG conversion benchmark (bench/png_webp_convert_bench.sh): a plain decode
 * of one PNG file to 8-bit RGB through libpng's simplified API, the pixels written nowhere.
 *   libpng_decode IN.png */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: libpng_decode IN.png\n");
    return 1;
  }
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, argv[1])) {
    fprintf(stderr, "libpng_decode: %s\n", image.message);
    return 1;
  }
  image.format = PNG_FORMAT_RGB;
  png_bytep pixels = malloc(PNG_IMAGE_SIZE(image));
  if (pixels == NULL || !png_image_finish_read(&image, NULL, pixels, 0, NULL)) {
    fprintf(stderr, "libpng_decode: %s\n", pixels ? image.message : "out of memory");
    return 1;
  }
  /* One byte read back, so that the decode cannot be optimised away. */
  int last = pixels[PNG_IMAGE_SIZE(image) - 1];
  free(pixels);
  return last == 256;
}
