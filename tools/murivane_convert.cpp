// murivane-convert IN OUT.bmp [--8bit]: the program's conversion of one picture, for
// benchmarks, fuzz reproduction and checks from outside. On failure it prints the failure's
// message, leaves no new OUT (an OUT that was there keeps its bytes: the picture goes to a new
// file in OUT's folder, renamed over OUT once complete) and exits 1.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "imaging/conversion.h"

namespace {

int convert(std::string_view in, std::string_view out, bool eightBitMode) {
  using namespace murivane;
  auto kind = kindToConvert(in);
  if (!kind) {
    std::fprintf(stderr,
                 "murivane-convert: %.*s is not a .jpg, .jpeg, .jpe, .jfif, .gif, .png or .webp "
                 "file\n",
                 static_cast<int>(in.size()), in.data());
    return 1;
  }
  HostFileSystem files;
  ConversionState state;
  state.jpeg.eightBitMode = eightBitMode;
  try {
    convertToBitmapFile(files, in, *kind, state, out);
  } catch (const std::exception& e) {  // the program's failures, and memory running out
    std::fprintf(stderr, "%s\n", messageOf(e).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view flag = argc == 4 ? argv[3] : "";
  if ((argc != 3 && argc != 4) || (argc == 4 && flag != "--8bit")) {
    std::fprintf(stderr, "usage: murivane-convert IN OUT.bmp [--8bit]\n");
    return 1;
  }
  return convert(argv[1], argv[2], argc == 4);
}
