// The start-up work on a folder of 100,000 pictures: the first-run build of the catalogue
// followed by the folder change check; the check alone on an unchanged folder (the listing of
// its pictures, the sort of the comparison list and the comparison); and beside them a bare
// listing of the same folder with each entry's type, the floor for any scan.
// Run from the release build: build/native/bench/folder_check_bench

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/temp_folder.h"
#include "ui/application.h"

namespace murivane {
namespace {

constexpr int kPictures = 100'000;

// Made once: a third of each kind, names in mixed case so the order must fold case.
const testing::TempFolder& pictureFolder() {
  static const testing::TempFolder folder;
  static const bool filled = [] {
    const char* extensions[] = {".bmp", ".JPG", ".gif"};
    for (int i = 0; i < kPictures; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s %06d%s", (i % 2) ? "Holiday" : "beach",
                    (i * 7919) % kPictures, extensions[i % 3]);
      folder.write(name, "");
    }
    return true;
  }();
  static_cast<void>(filled);
  return folder;
}

struct StartedProgram {
  testing::TempFolder temporary;
  FakePlatform platform{pictureFolder().str(), temporary.str()};
  Application application{platform};
  TForm1 form{application};
};

void BM_FirstRunBuildAndCheck(benchmark::State& state) {
  pictureFolder();
  for (auto _ : state) {
    StartedProgram program;
    if (program.form.catalogue().count() != kPictures) state.SkipWithError("catalogue incomplete");
  }
}
BENCHMARK(BM_FirstRunBuildAndCheck)->Unit(benchmark::kMillisecond);

void BM_FolderCheckUnchanged(benchmark::State& state) {
  StartedProgram program;
  for (auto _ : state) program.form.checklistcurrent();
  if (!program.platform.messageBoxes().empty()) state.SkipWithError("an unchanged folder asked");
}
BENCHMARK(BM_FolderCheckUnchanged)->Unit(benchmark::kMillisecond);

// The floor beside them: one bare listing of the folder that takes each entry's type from the
// directory itself, as the program's scan does.
void BM_BareListingWithTypes(benchmark::State& state) {
  const std::filesystem::path& folder = pictureFolder().path();
  for (auto _ : state) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      files += entry.is_regular_file() ? 1 : 0;
    benchmark::DoNotOptimize(files);
  }
}
BENCHMARK(BM_BareListingWithTypes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murivane

BENCHMARK_MAIN();
