// The hostile files of the program's history, made anew, and the viewer driven on one of them:
//   hostile_files_bench make FOLDER     writes the files into FOLDER
//   hostile_files_bench view FILE MS    shows FILE in the viewer for MS ms of virtual time
// bench/hostile_files_bench.sh runs murivane-convert and the viewer on each under GNU time.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/gif_bytes.h"
#include "tests/support/jpeg_samples.h"
#include "tests/support/small_gif.h"

namespace {

namespace fs = std::filesystem;
using murivane::testing::Bytes;

void write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A logical screen of side x side with two 1 x 1 frames that follow each other at once.
Bytes hugeScreen(int side) {
  murivane::testing::SmallGif gif{.width = side, .height = side};
  gif.frames = {{.rows = {"R"}}, {.rows = {"G"}}};
  return gif.bytes();
}

// Frames of one colour, 16384 x 8192 each, in a few kilobytes apiece.
Bytes lzwBomb(int frames) {
  using murivane::testing::cat;
  const int width = 16384, height = 8192;
  Bytes file = murivane::testing::text("GIF89a");
  file.insert(file.end(), {0x00, 0x40, 0x00, 0x20, 0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  for (int i = 0; i < frames; ++i) {
    file.insert(file.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // no delay
    file.insert(file.end(), {0x2C, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x20, 0});
    file = cat({file, murivane::testing::lzwRunOfZeros(2, std::uint64_t{width} * height)});
  }
  file.push_back(0x3B);
  return file;
}

int make(const fs::path& folder) {
  fs::create_directories(folder);
  murivane::testing::Samples black{16384, 8192, 1, Bytes(16384 * 8192, 0)};
  write(folder / "scans.jpg",
        murivane::testing::withEmptyScans(
            murivane::testing::encodeJpeg(black, {.progressive = true}), 20'000));
  // No picture at all, nearly 1 GiB (sparse: it takes no room on the disk).
  write(folder / "junk.jpg", murivane::testing::text("no picture"));
  fs::resize_file(folder / "junk.jpg", std::uint64_t{1000} << 20);
  write(folder / "screen9000.gif", hugeScreen(9000));
  write(folder / "screen65535.gif", hugeScreen(65535));
  write(folder / "bomb.gif", lzwBomb(3));
  for (const auto& entry : fs::directory_iterator(folder))
    std::printf("%-16s %10ju bytes\n", entry.path().filename().c_str(),
                static_cast<std::uintmax_t>(fs::file_size(entry.path())));
  return 0;
}

int view(const fs::path& file, int ms) {
  const fs::path pictures =
      fs::temp_directory_path() / ("murivane-view-" + std::to_string(::getpid()));
  fs::create_directories(pictures);
  fs::create_symlink(fs::absolute(file), pictures / file.filename());
  std::ofstream(pictures / "Murivane.Dat") << file.filename().string() << "\r\nTrue\r\n";
  int result = 0;
  {
    murivane::FakePlatform fake(pictures.string(), fs::temp_directory_path().string());
    fake.onModal("Form3", [&](murivane::FakeWindow& viewer) {
      fake.advance(static_cast<std::uint64_t>(ms));
      const auto& bounds = viewer.outerBounds();
      std::fprintf(stderr, "viewer %s: window %d x %d\n", viewer.visible() ? "shown" : "not shown",
                   bounds.width, bounds.height);
    });
    fake.setUserSession([&] {
      fake.window("Form1").control<murivane::FakeCheckList>("listbox1").doubleClick(0);
      for (const auto& box : fake.messageBoxes())
        std::fprintf(stderr, "message: %s\n", box.text.c_str());
      fake.window("Form1").closeBox();
    });
    result = murivane::runProgram(fake);
  }
  fs::remove_all(pictures);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "make" && argc == 3) return make(argv[2]);
  if (command == "view" && argc == 4) return view(argv[2], std::stoi(argv[3]));
  std::fprintf(stderr, "usage: hostile_files_bench make FOLDER | view FILE MS\n");
  return 1;
}
