// Setting the wallpaper on the X root window, side by side with the peers, in one run on a
// private Xvfb of 1920 x 1080 x 24 with a tray host (bench/wallpaper_bench.sh makes the
// pictures and runs it):
//   - start to wallpaper: from the start of the process to the change of the root window's
//     _XROOTPMAP_ID, Murivane with Auto Start against `xwallpaper --zoom` and `feh --bg-fill`,
//     in interleaved rounds; with each run's peak memory (the largest resident set);
//   - ready: Murivane's window shown and wallpaper set, against a bare Qt tray program's
//     window shown;
//   - the tick alone, 1920 x 1080 and 6000 x 4000: what a tick does up to the root set for a
//     picture made ready during the interval (the file checked again, the pixmap swapped in)
//     in this process, against xwallpaper's whole run on the same picture;
//   - at rest: the resident set one second after each of a run of 1920 x 1080 ticks and after
//     a 6000 x 4000 one, against the bare Qt tray program's.
//
//   wallpaper_bench PROGRAM BARE_TRAY_PROGRAM PICTURES [ROUNDS [TICKS]]
//
// PICTURES holds hd.jpg (1920 x 1080), big.jpg (6000 x 4000) and hd.gif (1920 x 1080).
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/next_picture.h"
#include "hostfs/host_file_system.h"
#include "imaging/conversion.h"
#include "platform/qt/memory_release.h"
#include "platform/qt/wallpaper/x_root_setter.h"
#include "tests/host/child_process.h"
#include "tests/host/wait_for.h"
#include "tests/host/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Strings = std::vector<std::string>;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using murivane::testing::ChildOptions;
using murivane::testing::ChildProcess;
using Environment = std::map<std::string, std::string>;

// A figure of a running process's /proc status ("VmHWM:", "VmRSS:"), in KiB.
long statusKiB(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key)
    if (key == field && status >> value) return value;
  return 0;
}

// How a program of the run starts: the environment alone that the run gives, nothing of the
// bench's, and no output.
ChildOptions quietly(const Environment& environment, const std::string& folder) {
  return {.environment = environment,
          .inheritEnvironment = false,
          .folder = folder,
          .outputFile = "/dev/null",
          .errorFile = "/dev/null"};
}

std::unique_ptr<ChildProcess> startChild(const Strings& argv, const Environment& environment,
                                         const std::string& folder) {
  return std::make_unique<ChildProcess>(argv, quietly(environment, folder));
}

// Xvfb on a free display, a tray host on it, and a watcher of the root window.
class Desktop {
 public:
  Desktop()
      : server_(Strings{"Xvfb", "-screen", "0", "1920x1080x24"},
                quietly({{"PATH", std::getenv("PATH")}}, "/")),
        display_(server_.display()) {
    x_ = XOpenDisplay(display_.c_str());
    if (!x_) throw std::runtime_error("cannot connect to Xvfb");
    root_ = DefaultRootWindow(x_);
    rootPixmap_ = XInternAtom(x_, "_XROOTPMAP_ID", False);
    pid_ = XInternAtom(x_, "_NET_WM_PID", False);
    XSelectInput(x_, root_, PropertyChangeMask | SubstructureNotifyMask);
    tray_ = startChild({"trayer"}, environment(), "/");
    const Atom selection = XInternAtom(x_, "_NET_SYSTEM_TRAY_S0", False);
    if (!murivane::testing::waitFor([&] { return XGetSelectionOwner(x_, selection) != None; },
                                    10000))
      throw std::runtime_error("trayer did not start");
  }
  ~Desktop() {
    tray_.reset();
    XCloseDisplay(x_);
  }

  const std::string& display() const { return display_; }
  // What every program gets: the same session, the temporary bitmap in `runtime`.
  Environment environment(const std::string& home = "/tmp",
                          const std::string& runtime = "/tmp") const {
    return {{"DISPLAY", display_},
            {"PATH", std::getenv("PATH")},
            {"HOME", home},
            {"XDG_RUNTIME_DIR", runtime},
            {"XDG_CACHE_HOME", home + "/cache"},
            // No session bus: no program may start one of its own, and all are alike.
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wallpaper-bench-bus"}};
  }

  struct Seen {
    std::optional<double> rootSet;    // ms after `start`
    std::optional<double> windowMap;  // ms after `start`, a window of `pid` mapped
  };
  void drain() {
    while (XPending(x_)) {
      XEvent event;
      XNextEvent(x_, &event);
    }
  }
  // Watches until `done` holds for what was seen, or `ms` passed.
  Seen watch(Clock::time_point start, pid_t pid, int ms,
             const std::function<bool(const Seen&)>& done) {
    Seen seen;
    while (!done(seen) && msSince(start) < ms) {
      if (!XPending(x_)) {
        pollfd ready{ConnectionNumber(x_), POLLIN, 0};
        poll(&ready, 1, 10);
        continue;
      }
      XEvent event;
      XNextEvent(x_, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == rootPixmap_ &&
          event.xproperty.state == PropertyNewValue && !seen.rootSet)
        seen.rootSet = msSince(start);
      if (event.type == MapNotify && !seen.windowMap && windowPid(event.xmap.window) == pid)
        seen.windowMap = msSince(start);
    }
    return seen;
  }

 private:
  pid_t windowPid(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(x_, window, pid_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && count == 1)
      pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
  }

  murivane::testing::XServer server_;
  std::unique_ptr<ChildProcess> tray_;
  std::string display_;
  Display* x_ = nullptr;
  Window root_ = 0;
  Atom rootPixmap_ = 0, pid_ = 0;
};

struct Run {
  double ms = 0;
  double readyMs = 0;
  double shownMs = 0;
  double peakMiB = 0;
};

// A picture folder for the program: the pictures named, all ticked, Auto Start on.
std::string programFolder(const fs::path& work, const std::string& name,
                          const std::vector<std::pair<std::string, fs::path>>& pictures) {
  const fs::path folder = work / name;
  fs::create_directories(folder / "cache");
  std::string list;
  for (const auto& [entry, source] : pictures) {
    fs::copy_file(source, folder / entry, fs::copy_options::overwrite_existing);
    list += entry + "\r\nTrue\r\n";
  }
  std::ofstream(folder / "Murivane.Dat", std::ios::binary) << list;
  std::ofstream(folder / "Murivane.ini", std::ios::binary)
      << "[General]\r\nInterval=5\r\nRandom=0\r\nAuto=1\r\n";
  return folder.string();
}

class Bench {
 public:
  Bench(std::string program, std::string bare, fs::path pictures)
      : program_(std::move(program)),
        bare_(std::move(bare)),
        pictures_(std::move(pictures)),
        work_(fs::temp_directory_path() / ("wallpaper-bench-" + std::to_string(getpid()))) {
    fs::create_directories(work_ / "peer/cache");
    // The temporary bitmap goes where a desktop session puts it, to memory.
    runtime_ = fs::exists("/dev/shm") ? fs::path("/dev/shm") / work_.filename() : work_ / "shm";
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
  }
  ~Bench() {
    fs::remove_all(work_);
    fs::remove_all(runtime_);
  }

  Environment environment(const std::string& home) const {
    return desktop_.environment(home, runtime_.string());
  }

  // One run of Murivane with Auto Start on a folder of one picture.
  Run murivane(const std::string& picture) {
    const std::string entry = fs::path(picture).filename().string();
    const std::string folder = programFolder(work_, "one-" + entry, {{entry, pictures_ / picture}});
    desktop_.drain();
    const auto start = Clock::now();
    const auto child = startChild({program_}, environment(folder), folder);
    const auto seen = desktop_.watch(start, child->pid(), 20000, [](const Desktop::Seen& s) {
      return s.rootSet && s.windowMap;
    });
    if (!seen.rootSet) throw std::runtime_error("murivane did not set " + picture);
    // The tick ends after the root is set; its peak is in by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double peak = statusKiB(child->pid(), "VmHWM:") / 1024.0;
    child->stop();
    return {*seen.rootSet, std::max(*seen.rootSet, seen.windowMap.value_or(0)),
            seen.windowMap.value_or(0), peak};
  }

  // One run of a peer that sets the root window and ends.
  Run peer(const Strings& argv) {
    const std::string home = (work_ / "peer").string();
    desktop_.drain();
    const auto start = Clock::now();
    const auto child = startChild(argv, environment(home), pictures_.string());
    const auto seen = desktop_.watch(start, child->pid(), 20000,
                                     [](const Desktop::Seen& s) { return bool(s.rootSet); });
    if (!seen.rootSet) throw std::runtime_error(argv[0] + " did not set the root window");
    if (child->waitForExit(20000) < 0) throw std::runtime_error(argv[0] + " did not end");
    const double peak = child->peakKiB() / 1024.0;
    return {*seen.rootSet, *seen.rootSet, 0, peak};
  }

  // What a tick does between the timer and the root window, here in this process, for a
  // picture made ready during the interval (decoded and drawn into the next pixmap, untimed):
  // the file's stamp checked again and the pixmap swapped in, up to the root set.
  double tick(const std::string& name, murivane::qt::XRootSetter& setter) {
    murivane::HostFileSystem files(pictures_.string(), runtime_.string());
    std::unique_ptr<murivane::PreparedWallpaper> prepared;
    {
      murivane::ConversionState state;
      murivane::decodePicture(files, name, murivane::PictureKind::Jpeg, state);
      prepared = setter.prepare(*state.bitmap, murivane::WallpaperFit::Fill);
    }
    const murivane::qt::HeapReuseScope heap;  // as the program's timer ticks run
    const auto start = Clock::now();
    if (murivane::stampOf(files, name).size) setter.show(std::move(prepared));
    return msSince(start);
  }

  // The bare tray program's time to its window and its resident set a second later.
  std::pair<double, double> bareTray() {
    const std::string home = (work_ / "peer").string();
    desktop_.drain();
    const auto start = Clock::now();
    const auto child = startChild({bare_}, environment(home), home);
    const auto seen = desktop_.watch(start, child->pid(), 20000,
                                     [](const Desktop::Seen& s) { return bool(s.windowMap); });
    if (!seen.windowMap) throw std::runtime_error("the bare tray program showed no window");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return {*seen.windowMap, statusKiB(child->pid(), "VmRSS:") / 1024.0};
  }

  // The resident set one second after each tick: `ticks` of 1920 x 1080, then one of
  // 6000 x 4000, then one of 1920 x 1080 again.
  std::vector<double> restingSets(int ticks) {
    std::vector<std::pair<std::string, fs::path>> pictures;
    for (int i = 1; i <= ticks; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      pictures.emplace_back(name, pictures_ / "hd.jpg");
    }
    pictures.emplace_back("q.jpg", pictures_ / "big.jpg");
    pictures.emplace_back("r.jpg", pictures_ / "hd.jpg");
    const std::string folder = programFolder(work_, "resting", pictures);
    desktop_.drain();
    const auto start = Clock::now();
    const auto child = startChild({program_}, environment(folder), folder);
    std::vector<double> sets;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const auto seen = desktop_.watch(Clock::now(), child->pid(), 20000,
                                       [](const Desktop::Seen& s) { return bool(s.rootSet); });
      if (!seen.rootSet) throw std::runtime_error("the rotation stopped");
      std::this_thread::sleep_for(std::chrono::seconds(1));
      sets.push_back(statusKiB(child->pid(), "VmRSS:") / 1024.0);
      std::printf("  tick %2zu (%s): %.1f MiB at rest, %.0f s\n", i + 1, pictures[i].first.c_str(),
                  sets.back(), msSince(start) / 1000);
      std::fflush(stdout);
    }
    return sets;
  }

  const std::string& display() const { return desktop_.display(); }

 private:
  Desktop desktop_;
  std::string program_, bare_;
  fs::path pictures_, work_, runtime_;
};

// How far the resident set at rest may move and still count as the same figure.
constexpr double kFlatMiB = 1;

const char* verdict(bool met) {
  return met ? "met" : "NOT met";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: wallpaper_bench PROGRAM BARE_TRAY_PROGRAM PICTURES [ROUNDS [TICKS]]\n");
    return 1;
  }
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 10;
  const int ticks = argc > 5 ? std::atoi(argv[5]) : 20;
  try {
    Bench bench(fs::absolute(argv[1]).string(), fs::absolute(argv[2]).string(),
                fs::absolute(argv[3]));
    setenv("DISPLAY", bench.display().c_str(), 1);
    murivane::qt::returnLargeBlocksWhenFreed();

    struct Case {
      const char* name;
      const char* file;
      bool xwallpaper;
    };
    const Case cases[] = {{"1920x1080 JPEG", "hd.jpg", true},
                          {"6000x4000 JPEG", "big.jpg", true},
                          {"1920x1080 GIF", "hd.gif", false}};
    std::map<std::string, std::map<std::string, std::vector<double>>> times, peaks;
    std::vector<double> ready, shown, bareReady, tickTimes, bigTickTimes;
    murivane::qt::XRootSetter setter;
    for (int round = 0; round < rounds; ++round) {
      for (const Case& c : cases) {
        const Run ours = bench.murivane(c.file);
        times[c.name]["murivane"].push_back(ours.ms);
        peaks[c.name]["murivane"].push_back(ours.peakMiB);
        if (c.file == std::string("hd.jpg")) {
          ready.push_back(ours.readyMs);
          shown.push_back(ours.shownMs);
        }
        if (c.xwallpaper) {
          const Run x = bench.peer({"xwallpaper", "--zoom", c.file});
          times[c.name]["xwallpaper"].push_back(x.ms);
          peaks[c.name]["xwallpaper"].push_back(x.peakMiB);
        }
        const Run feh = bench.peer({"feh", "--no-fehbg", "--bg-fill", c.file});
        times[c.name]["feh"].push_back(feh.ms);
        peaks[c.name]["feh"].push_back(feh.peakMiB);
      }
      tickTimes.push_back(bench.tick("hd.jpg", setter));
      bigTickTimes.push_back(bench.tick("big.jpg", setter));
      bareReady.push_back(bench.bareTray().first);
      std::printf("round %d of %d done\n", round + 1, rounds);
      std::fflush(stdout);
    }

    auto med = [&](auto& table, const char* c, const char* who) { return median(table[c][who]); };
    std::printf("\nstart to wallpaper, median of %d rounds (ms)   murivane  xwallpaper      feh\n",
                rounds);
    for (const Case& c : cases)
      std::printf("  %-42s %9.1f %11.1f %8.1f\n", c.name, med(times, c.name, "murivane"),
                  c.xwallpaper ? med(times, c.name, "xwallpaper") : 0.0, med(times, c.name, "feh"));
    std::printf("peak memory while setting (MiB)\n");
    for (const Case& c : cases)
      std::printf("  %-42s %9.1f %11.1f %8.1f\n", c.name, med(peaks, c.name, "murivane"),
                  c.xwallpaper ? med(peaks, c.name, "xwallpaper") : 0.0, med(peaks, c.name, "feh"));

    const double hd = med(times, "1920x1080 JPEG", "murivane");
    const double hdX = med(times, "1920x1080 JPEG", "xwallpaper");
    const double hdFeh = med(times, "1920x1080 JPEG", "feh");
    const double big = med(times, "6000x4000 JPEG", "murivane");
    const double bigX = med(times, "6000x4000 JPEG", "xwallpaper");
    const double gif = med(times, "1920x1080 GIF", "murivane");
    const double gifFeh = med(times, "1920x1080 GIF", "feh");
    const double bigPeak = med(peaks, "6000x4000 JPEG", "murivane");
    const double bigPeakX = med(peaks, "6000x4000 JPEG", "xwallpaper");
    const double tick = median(tickTimes), bigTick = median(bigTickTimes);
    std::printf("\nratios\n");
    std::printf("  1920x1080 JPEG, to xwallpaper      %5.2f (goal 1.5)  %s\n", hd / hdX,
                verdict(hd <= 1.5 * hdX));
    std::printf("  1920x1080 JPEG, to feh             %5.2f (goal < 1)  %s\n", hd / hdFeh,
                verdict(hd < hdFeh));
    std::printf("  6000x4000 JPEG, to xwallpaper      %5.2f (goal 1.2)  %s\n", big / bigX,
                verdict(big <= 1.2 * bigX));
    std::printf("  1920x1080 GIF, to feh              %5.2f\n", gif / gifFeh);
    std::printf("  tick alone 1920x1080 %.1f ms, to xwallpaper's run %5.2f (goal 0.2)  %s\n", tick,
                tick / hdX, verdict(tick <= 0.2 * hdX));
    std::printf("  tick alone 6000x4000 %.1f ms, to xwallpaper's run %5.2f (goal 0.2)  %s\n",
                bigTick, bigTick / bigX, verdict(bigTick <= 0.2 * bigX));
    std::printf("  peak 6000x4000 JPEG, to xwallpaper %5.2f (goal 1.2)  %s\n", bigPeak / bigPeakX,
                verdict(bigPeak <= 1.2 * bigPeakX));
    std::printf(
        "  ready (window shown at %.1f ms, wallpaper set) %.1f ms, bare Qt tray "
        "program's window shown %.1f ms: %.2f\n",
        median(shown), median(ready), median(bareReady), median(ready) / median(bareReady));

    if (ticks > 0) {
      std::printf(
          "\nat rest, one second after each tick (%d of 1920x1080, one of 6000x4000, one "
          "of 1920x1080)\n",
          ticks);
      const double bare = bench.bareTray().second;
      const std::vector<double> sets = bench.restingSets(ticks);
      const auto hdSets = std::vector<double>(sets.begin(), sets.begin() + ticks);
      const auto [low, high] = std::minmax_element(hdSets.begin(), hdSets.end());
      const double afterBig = sets[ticks], afterBack = sets[ticks + 1];
      std::printf("  bare Qt tray program %.1f MiB\n", bare);
      std::printf("  after the first tick %.1f MiB, to the bare program %5.2f (goal 1.25)  %s\n",
                  sets[0], sets[0] / bare, verdict(sets[0] <= 1.25 * bare));
      std::printf("  over %d ticks %.1f to %.1f MiB: %+.1f MiB (goal: flat, within %.0f MiB)  %s\n",
                  ticks, *low, *high, *high - *low, kFlatMiB, verdict(*high - *low <= kFlatMiB));
      std::printf(
          "  after the 6000x4000 tick %.1f MiB, after the next %.1f MiB, last 1920x1080 "
          "%.1f MiB (goal: back to it)  %s\n",
          afterBig, afterBack, hdSets.back(), verdict(afterBig <= hdSets.back() + kFlatMiB));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wallpaper_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
