#include "imaging/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "imaging/orientation.h"
#include "imaging/picture_file.h"

// The library's headers need FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace murivane {
namespace {

constexpr int kQuantizedColours = 236;

// One decompression. The library reports a fatal error by calling error_exit, which must not
// return: it jumps back into runStep, and between the two lie only the library's C frames and
// lambdas without destructors, so no C++ object is skipped.
struct Session {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  enum class Refusal { None, ScanCount, ScanWork } refusal = Refusal::None;
  std::int64_t maxScanSamples = 0;
  std::int64_t scanSamples = 0;  // of the scans counted so far
  int countedScans = 0;
  std::optional<Orientation> exif;  // of the first APP1 segment that holds an Exif block
  std::jmp_buf jump{};

  explicit Session(std::int64_t maxPixels) : maxScanSamples(kMaxJpegScanPasses * maxPixels) {
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = onError;
    errors.emit_message = onMessage;
    cinfo.client_data = this;
    progress.progress_monitor = onProgress;
  }
  // Creation clears the other fields of cinfo.
  void create() {
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
  }
  ~Session() { jpeg_destroy_decompress(&cinfo); }  // harmless before creation: mem is null
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs one library step; a library error ends it and throws JpegError with its code.
  template <typename Step>
  void run(Step&& step) {
    if (runStep(step)) return;
    if (refusal == Refusal::ScanCount)
      throw Error("JPEG error: more than " + std::to_string(kMaxJpegScans) + " scans");
    if (refusal == Refusal::ScanWork)
      throw Error("JPEG error: too many scans for a picture of " +
                  std::to_string(cinfo.image_width) + " x " + std::to_string(cinfo.image_height));
    // The library's own allocation failing is running out of memory like any other.
    if (errors.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
    throw JpegError(errors.msg_code);
  }

 private:
  template <typename Step>
  bool runStep(Step& step) {
    if (setjmp(jump) != 0) return false;
    step();
    return true;
  }

  static void onError(j_common_ptr cinfo) {
    std::longjmp(static_cast<Session*>(cinfo->client_data)->jump, 1);
  }
  // Warnings and trace messages are ignored: damaged data still gives a picture.
  static void onMessage(j_common_ptr, int) {}
  // Called between the library's units of work, the first time for a scan after its header
  // and before its data; the scans are checked here because the library reads a progressive
  // file's every scan in one call.
  static void onProgress(j_common_ptr common) {
    auto* session = static_cast<Session*>(common->client_data);
    const jpeg_decompress_struct& cinfo = session->cinfo;
    if (cinfo.input_scan_number == session->countedScans) return;
    session->countedScans = cinfo.input_scan_number;
    for (int i = 0; i < cinfo.comps_in_scan; ++i) {
      const jpeg_component_info& component = *cinfo.cur_comp_info[i];
      session->scanSamples +=
          std::int64_t{component.width_in_blocks} * component.height_in_blocks * DCTSIZE2;
    }
    if (cinfo.input_scan_number > kMaxJpegScans)
      session->refusal = Refusal::ScanCount;
    else if (session->scanSamples > session->maxScanSamples)
      session->refusal = Refusal::ScanWork;
    else
      return;
    std::longjmp(session->jump, 1);
  }
};

// Reads each APP1 segment in place, the whole file being in memory: the first that holds an
// Exif block gives the orientation. Nothing is copied or kept, so a file of a great many
// segments costs no memory and one pass (the library's own saving of markers copies each one
// and walks its list for every new one, which never ends on millions of tiny segments).
boolean readApp1(j_decompress_ptr cinfo) {
  jpeg_source_mgr& source = *cinfo->src;
  std::size_t length = source.bytes_in_buffer;  // a cut length field: the rest is skipped
  if (length >= 2) {
    length = std::clamp<std::size_t>(source.next_input_byte[0] << 8 | source.next_input_byte[1], 2,
                                     source.bytes_in_buffer);
    const std::span<const std::uint8_t> segment(source.next_input_byte + 2, length - 2);
    auto& exif = static_cast<Session*>(cinfo->client_data)->exif;
    if (!exif && segment.size() >= 6 && std::memcmp(segment.data(), "Exif\0\0", 6) == 0)
      exif = exifOrientation(segment);
  }
  source.next_input_byte += length;
  source.bytes_in_buffer -= length;
  return TRUE;
}

bool isFourChannel(J_COLOR_SPACE space) {
  return space == JCS_CMYK || space == JCS_YCCK;
}

// Chooses the output: gray files are always quantized, colour files only in the 8-bit mode.
// Four-channel files come out as CMYK and are converted here, which the library cannot do.
void chooseOutput(jpeg_decompress_struct& cinfo, bool eightBitMode) {
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_block_smoothing = TRUE;
  cinfo.buffered_image = FALSE;
  cinfo.dither_mode = JDITHER_FS;
  cinfo.two_pass_quantize = TRUE;
  if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
    cinfo.out_color_space = JCS_GRAYSCALE;
    cinfo.quantize_colors = TRUE;
  } else if (isFourChannel(cinfo.jpeg_color_space)) {
    cinfo.out_color_space = JCS_CMYK;
  } else if (eightBitMode) {
    cinfo.out_color_space = JCS_RGB;
    cinfo.quantize_colors = TRUE;
  } else {
    cinfo.out_color_space = JCS_EXT_BGR;  // the bitmap's own byte order
  }
  cinfo.desired_number_of_colors = kQuantizedColours;
}

void takePalette(const jpeg_decompress_struct& cinfo, Bitmap& bitmap) {
  auto& palette = bitmap.palette();
  palette.resize(static_cast<std::size_t>(cinfo.actual_number_of_colors));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (cinfo.out_color_components == 1) {
      auto level = cinfo.colormap[0][i];
      palette[i] = Rgb{level, level, level};
    } else {
      palette[i] = Rgb{cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]};
    }
  }
}

// Files with an Adobe marker store CMYK inverted (as written by the common editors); others
// store it plainly.
void cmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

}  // namespace

JpegError::JpegError(int code) : Error("JPEG error #" + std::to_string(code)), code_(code) {}

Bitmap decodeJpeg(std::span<const std::uint8_t> data, const JpegSettings& settings) {
  Session session(settings.maxPixels);
  jpeg_decompress_struct& cinfo = session.cinfo;
  session.run([&] {
    session.create();
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    // APP1 holds the Exif block with the orientation.
    jpeg_set_marker_processor(&cinfo, JPEG_APP0 + 1, readApp1);
    jpeg_read_header(&cinfo, TRUE);
    chooseOutput(cinfo, settings.eightBitMode);
    jpeg_calc_output_dimensions(&cinfo);
  });
  if (std::int64_t{cinfo.output_width} * cinfo.output_height > settings.maxPixels)
    throw JpegError(JERR_IMAGE_TOO_BIG);

  // Turned as the rows arrive: a photo at the bound and its turned copy would not both fit a
  // 32-bit address space.
  OrientedRows rows(static_cast<std::int32_t>(cinfo.output_width),
                    static_cast<std::int32_t>(cinfo.output_height), cinfo.quantize_colors ? 8 : 24,
                    session.exif.value_or(1));
  bool fourChannel = cinfo.out_color_space == JCS_CMYK;
  std::vector<JSAMPLE> cmykRow(fourChannel ? std::size_t{cinfo.output_width} * 4 : 0);

  session.run([&] { jpeg_start_decompress(&cinfo); });
  if (cinfo.quantize_colors) takePalette(cinfo, rows.bitmap());
  // Rows go straight into the bitmap where they land whole; nothing after the last row is
  // read, so trailing damage cannot fail a picture that is already whole.
  session.run([&] {
    while (cinfo.output_scanline < cinfo.output_height) {
      auto y = static_cast<std::int32_t>(cinfo.output_scanline);
      JSAMPROW target = fourChannel ? cmykRow.data() : rows.target(y).data();
      if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) break;
      if (fourChannel)
        cmykToBgr(cmykRow.data(), rows.target(y).data(), cinfo.output_width,
                  cinfo.saw_Adobe_marker);
      rows.written(y);
    }
  });
  return rows.take();
}

namespace {

// A start that is not even the start-of-image marker fails in the library as the whole file
// would, with the same code.
void checkJpegStart(std::span<const std::uint8_t> start) {
  if (start.size() >= 2 && start[0] == 0xFF && start[1] == 0xD8) return;
  decodeJpeg(start, {});
  throw JpegError(JERR_NO_SOI);
}

}  // namespace

Bitmap DecodeJpegFile(const FileSystem& files, std::string_view name,
                      const JpegSettings& settings) {
  return decodeJpeg(readPictureFile(files, name, kMaxJpegFileBytes,
                                    [](std::span<const std::uint8_t> start, std::uint64_t) {
                                      checkJpegStart(start);
                                    }),
                    settings);
}

}  // namespace murivane
