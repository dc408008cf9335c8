// Decoding a 4000 x 3000 8-bit GIF: this program's reader against giflib (DGifSlurp, then
// reading the raster), on the same bytes in one run.
//
//   gif_decode_bench [benchmark options]     the timings
//   gif_decode_bench --write FILE KIND       writes the test picture (KIND: photo or noise)
//   gif_decode_bench --peak ours|giflib FILE decodes FILE once and prints the peak memory
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "hostfs/host_file_system.h"
#include "imaging/gif_image.h"
#include "tests/support/giflib_reference.h"

namespace {

using murivane::TGIFImage;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// "photo": smooth shading with a little dither, as a quantized photograph gives; "noise":
// every pixel random, the worst case for the coding.
std::vector<std::uint8_t> makePicture(std::string_view kind) {
  const bool noise = kind == "noise";
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  std::uint32_t seed = 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      const unsigned r = seed >> 16;
      const unsigned shade = (x / 16 + y / 12 + (x * y) / 90000) + (r % 8 == 0 ? r % 3 : 0);
      pixels[static_cast<std::size_t>(y) * kWidth + x] =
          static_cast<std::uint8_t>(noise ? r : shade);
    }
  return murivane::testing::encodeWithGiflib(kWidth, kHeight, 8, pixels);
}

const std::vector<std::uint8_t>& picture(std::string_view kind) {
  static const auto photo = makePicture("photo");
  static const auto noise = makePicture("noise");
  return kind == "noise" ? noise : photo;
}

std::uint64_t checksum(const std::uint8_t* bytes, std::size_t n) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i];  // independent of the row order
  return sum;
}

std::uint64_t decodeOurs(const std::vector<std::uint8_t>& file) {
  TGIFImage gif;
  gif.LoadFromStream(file);
  auto bitmap = gif.Frame(0).DecodedBitmap();
  return checksum(bitmap->bits().data(), bitmap->bits().size());
}

std::uint64_t slurpAndRead(GifFileType* gif) {
  int error = 0;
  if (!gif || DGifSlurp(gif) != GIF_OK) {
    if (gif) DGifCloseFile(gif, &error);
    throw std::runtime_error("giflib could not read the picture");
  }
  const SavedImage& image = gif->SavedImages[0];
  const std::uint64_t sum = checksum(
      image.RasterBits, static_cast<std::size_t>(image.ImageDesc.Width) * image.ImageDesc.Height);
  DGifCloseFile(gif, &error);
  return sum;
}

std::uint64_t decodeGiflib(const std::vector<std::uint8_t>& file) {
  struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
  } source{&file};
  auto read = [](GifFileType* gif, GifByteType* to, int n) {
    auto* s = static_cast<Source*>(gif->UserData);
    const std::size_t k = std::min<std::size_t>(n, s->bytes->size() - s->at);
    std::memcpy(to, s->bytes->data() + s->at, k);
    s->at += k;
    return static_cast<int>(k);
  };
  int error = 0;
  return slurpAndRead(DGifOpen(&source, read, &error));
}

void run(benchmark::State& state, std::string_view kind,
         std::uint64_t (*decode)(const std::vector<std::uint8_t>&)) {
  const auto& file = picture(kind);
  if (decodeOurs(file) != decodeGiflib(file)) state.SkipWithError("the decoders disagree");
  for (auto _ : state) benchmark::DoNotOptimize(decode(file));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
  state.counters["encoded_MB"] = static_cast<double>(file.size()) / 1e6;
}
void BM_Ours(benchmark::State& state, std::string_view kind) {
  run(state, kind, decodeOurs);
}
void BM_Giflib(benchmark::State& state, std::string_view kind) {
  run(state, kind, decodeGiflib);
}

BENCHMARK_CAPTURE(BM_Ours, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Giflib, photo, "photo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, noise, "noise")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Giflib, noise, "noise")->Unit(benchmark::kMillisecond);

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One decoding in this fresh process, as the program does it: the whole file read, then
// decoded. Prints the peak resident size before and after.
int measurePeak(std::string_view decoder, const char* name) {
  const long before = peakKilobytes();
  std::uint64_t sum = 0;
  if (decoder == "ours") {
    murivane::HostFileSystem files;
    TGIFImage gif;
    gif.LoadFromFile(files, name);
    auto bitmap = gif.Frame(0).DecodedBitmap();
    sum = checksum(bitmap->bits().data(), bitmap->bits().size());
  } else {
    int error = 0;
    sum = slurpAndRead(DGifOpenFileName(name, &error));
  }
  std::printf("%s: peak %ld kB, %ld kB above the start (checksum %llu)\n", decoder.data(),
              peakKilobytes(), peakKilobytes() - before, static_cast<unsigned long long>(sum));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--write") {
    const auto& file = picture(argv[3]);
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    return 0;
  }
  if (argc == 4 && std::string_view(argv[1]) == "--peak") return measurePeak(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
