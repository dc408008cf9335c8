#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace murivane::testing {

// Samples of a picture, top row first, `components` bytes a pixel: 1 gray, 3 red green blue,
// 4 CMYK (inverted when the file gets an Adobe marker).
struct Samples {
  int width = 0;
  int height = 0;
  int components = 3;
  std::vector<std::uint8_t> bytes;
};

// A picture with gradients and fine detail, so that quantization and dithering have work.
inline Samples patternSamples(int width, int height, int components) {
  Samples s{width, height, components, {}};
  s.bytes.reserve(static_cast<std::size_t>(width) * height * components);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        int smooth = (x * 255 / std::max(1, width - 1) + c * 80 + y * 3) % 256;
        int detail = ((x * 7 + y * 13 + c * 5) % 11) * 9;
        s.bytes.push_back(static_cast<std::uint8_t>((smooth + detail) % 256));
      }
  return s;
}

struct Encoding {
  bool progressive = false;
  int quality = 90;
  bool adobeMarker = true;      // for CMYK: without it the samples are stored plainly
  bool fullSizeChroma = false;  // every channel sampled at full size (the default halves two)
};

// Encodes the samples as JPEG with the library itself, so tests make their own files.
inline std::vector<std::uint8_t> encodeJpeg(const Samples& samples, Encoding encoding = {}) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);  // the samples are valid; a library error ends the test
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(samples.width);
  cinfo.image_height = static_cast<JDIMENSION>(samples.height);
  cinfo.input_components = samples.components;
  cinfo.in_color_space = samples.components == 1   ? JCS_GRAYSCALE
                         : samples.components == 3 ? JCS_RGB
                                                   : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, encoding.quality, TRUE);
  if (encoding.fullSizeChroma)
    for (int c = 0; c < cinfo.num_components; ++c)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  if (encoding.progressive) jpeg_simple_progression(&cinfo);  // as cjpeg -progressive
  cinfo.write_Adobe_marker = cinfo.write_Adobe_marker && encoding.adobeMarker;
  jpeg_start_compress(&cinfo, TRUE);
  std::size_t stride = static_cast<std::size_t>(samples.width) * samples.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row = const_cast<JSAMPLE*>(samples.bytes.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Empty scans (a DC refinement of the one component, with no data) added before the end of a
// progressive gray file, until it holds `scans` scans.
inline std::vector<std::uint8_t> withEmptyScans(std::vector<std::uint8_t> jpeg, int scans) {
  int have = 0;
  std::uint8_t component = 0;
  for (std::size_t i = 0; i + 10 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF) continue;
    if (jpeg[i + 1] == 0xDA) ++have;
    if (jpeg[i + 1] == 0xC2) component = jpeg[i + 10];
  }
  const std::vector<std::uint8_t> scan{0xFF, 0xDA, 0, 8, 1, component, 0, 0, 0, 0x10};
  std::vector<std::uint8_t> more;
  for (int i = have; i < scans; ++i) more.insert(more.end(), scan.begin(), scan.end());
  jpeg.insert(jpeg.end() - 2, more.begin(), more.end());  // before the end-of-image marker
  return jpeg;
}

// The whole content of a file named by its path.
inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace murivane::testing
