// The real program's start-up on large catalogues, on the X server named by DISPLAY: the time
// from starting the process to its first window on the screen, and its memory then (VmHWM) and
// over the whole run up to its end by SIGTERM (the close writes the list file back).
//   - 100,000 pictures, first run: no list file, the catalogue is built from the folder;
//   - 100,000 pictures, later run: the list file of the first run, the same folder;
//   - a 60 MB list file of 3 million entries in a folder without pictures (the folder change
//     check then asks its question, whose box is the first window).
// Usage: large_folder_bench PROGRAM [ROUNDS]   (bench/large_folder_bench.sh starts the X server)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/host/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPictures = 100'000;
constexpr std::size_t kListFileBytes = 60'000'000;
constexpr int kWindowTimeoutMs = 60'000;

// The same names as the folder check benchmark: a third of each kind, mixed case.
void fillPictureFolder(const murivane::testing::TempFolder& folder) {
  const char* extensions[] = {".bmp", ".JPG", ".gif"};
  for (int i = 0; i < kPictures; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s %06d%s", (i % 2) ? "Holiday" : "beach",
                  (i * 7919) % kPictures, extensions[i % 3]);
    std::ofstream(folder / name);
  }
}

// Entries of 20 bytes, "p0000000.jpg" CR LF "True" CR LF, up to the size.
void writeLargeListFile(const murivane::testing::TempFolder& folder) {
  std::ofstream out(folder / "Murivane.Dat", std::ios::binary);
  char entry[64];
  for (std::size_t written = 0, i = 0; written < kListFileBytes; ++i) {
    const int size =
        std::snprintf(entry, sizeof entry, "p%07zu.jpg\r\n%s\r\n", i, i % 3 ? "True" : "False");
    out.write(entry, size);
    written += static_cast<std::size_t>(size);
  }
}

struct Round {
  double toWindowMs;
  long windowPeakKb;  // VmHWM when the window appeared
  long runPeakKb;     // the whole run's maximum resident set
};

long highWaterKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

pid_t windowPid(Display* x, Window window) {
  const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;  // a window may be gone before its property is read
}

// Starts the program in the folder and waits for a window of it to be mapped.
Round runOnce(Display* x, const std::string& program, const std::filesystem::path& folder) {
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);
  const auto start = Clock::now();
  murivane::testing::ChildProcess child({program}, {.folder = folder.string()});
  Round round{};
  for (bool shown = false; !shown;) {
    if (Clock::now() - start > std::chrono::milliseconds(kWindowTimeoutMs))
      throw std::runtime_error("no window within a minute");
    while (XPending(x) && !shown) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      if (windowPid(x, event.xmap.window) != child.pid()) continue;
      round.toWindowMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      round.windowPeakKb = highWaterKb(child.pid());
      shown = true;
    }
    if (!shown) {
      if (!child.running()) throw std::runtime_error("the program ended before it showed a window");
      usleep(200);
    }
  }
  // The close writes the list file back: it may take its time.
  child.stop(kWindowTimeoutMs);
  round.runPeakKb = child.peakKiB();
  return round;
}

void report(const char* what, std::vector<Round> rounds, double goalMs, long goalKb) {
  std::sort(rounds.begin(), rounds.end(),
            [](const Round& a, const Round& b) { return a.toWindowMs < b.toWindowMs; });
  long windowPeak = 0, runPeak = 0;
  for (const Round& r : rounds) {
    windowPeak = std::max(windowPeak, r.windowPeakKb);
    runPeak = std::max(runPeak, r.runPeakKb);
  }
  const double median = rounds[rounds.size() / 2].toWindowMs;
  std::printf("%-34s to the window: median %7.1f ms, best %7.1f ms", what, median,
              rounds.front().toWindowMs);
  if (goalMs > 0) std::printf(" (goal %.0f ms: %s)", goalMs, median <= goalMs ? "met" : "missed");
  std::printf("\n%-34s peak at the window %6.1f MiB, over the run %6.1f MiB", "",
              windowPeak / 1024.0, runPeak / 1024.0);
  if (goalKb > 0)
    std::printf(" (goal %.0f MiB: %s)", goalKb / 1024.0, runPeak <= goalKb ? "met" : "missed");
  std::printf("\n");
  std::fflush(stdout);
}

std::vector<Round> rounds(int count, const std::function<Round()>& one) {
  std::vector<Round> all;
  for (int i = 0; i < count; ++i) all.push_back(one());
  return all;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "no X server on DISPLAY\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  try {
    const murivane::testing::TempFolder pictures;
    fillPictureFolder(pictures);
    const auto list = pictures / "Murivane.Dat";
    runOnce(x, program, pictures.path());  // warms the caches
    report("100,000 pictures, first run",
           rounds(count,
                  [&] {
                    std::filesystem::remove(list);
                    return runOnce(x, program, pictures.path());
                  }),
           400, 40 * 1024);
    report("100,000 pictures, later run",
           rounds(count, [&] { return runOnce(x, program, pictures.path()); }), 250, 40 * 1024);

    const murivane::testing::TempFolder large;
    writeLargeListFile(large);
    const int fewer = std::max(1, count / 3);
    report("60 MB list file (3,000,000 entries)",
           rounds(fewer, [&] { return runOnce(x, program, large.path()); }), 0, 0);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "large_folder_bench: %s\n", failure.what());
    XCloseDisplay(x);
    return 1;
  }
  XCloseDisplay(x);
  return 0;
}
