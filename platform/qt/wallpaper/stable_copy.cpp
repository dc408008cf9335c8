#include "platform/qt/wallpaper/stable_copy.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "imaging/bmp_reader.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {
namespace {

constexpr std::size_t kKeptCopies = 2;

constexpr std::string_view kPrefix = "wallpaper-";
constexpr std::string_view kSuffix = ".bmp";

// Copies are named by a stamp of 16 digits, so that the order of the names is their age.
std::string copyName(std::int64_t stamp) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%016lld", static_cast<long long>(stamp));
  return std::string(kPrefix) + digits + std::string(kSuffix);
}

bool isCopyName(const std::string& name) {
  return name.size() == kPrefix.size() + 16 + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix) &&
         std::all_of(name.begin() + kPrefix.size(), name.end() - kSuffix.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t millisecondsNow() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

StableCopy::StableCopy(std::string folder) : folder_(std::move(folder)), files_(folder_) {}

std::string StableCopy::copy(const std::string& file) {
  // A picture that cannot be read is that picture's failure. Any other is the copy folder's
  // and lasts: its message leaves out the picture, whose temporary name changes at every
  // tick, so that it reads the same each time and is reported once. The file is read through
  // the file layer, so a named pipe cannot hold the tick, and its header is checked as the
  // program's own reader checks it: the desktop is not handed a picture beyond the bound.
  std::vector<std::uint8_t> content;
  try {
    content = readBmpFile(files_, file);
  } catch (const Error& e) {
    failUnshowable(file, e.what());
  }
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) failWallpaper("cannot write a copy in " + folder_);
  // A stamp later than any before, also of an earlier run (whose clock may have been ahead,
  // or which made several copies in one millisecond), that names no file yet. A lower one
  // would be taken for an older copy and deleted at once.
  const std::vector<std::string> earlier = copyNames();
  const std::int64_t newest =
      earlier.empty() ? 0 : std::stoll(earlier.back().substr(kPrefix.size(), 16));
  lastStamp_ = std::max({millisecondsNow(), lastStamp_ + 1, newest + 1});
  while (files_.fileExists(copyName(lastStamp_))) ++lastStamp_;
  const std::string target = folder_ + "/" + copyName(lastStamp_);
  try {
    files_.writeFile(target, content);
  } catch (const Error&) {
    files_.deleteFile(target);
    failWallpaper("cannot write a copy in " + folder_);
  }
  deleteOlderCopies();
  return target;
}

std::vector<std::string> StableCopy::copyNames() {
  std::vector<std::string> copies;
  auto search = files_.startSearch(folder_ + "/", "*");
  while (auto record = search->next())
    if (!(record->attributes & attr::kFolder) && isCopyName(record->name))
      copies.push_back(record->name);
  std::sort(copies.begin(), copies.end());
  return copies;
}

void StableCopy::deleteOlderCopies() {
  const std::vector<std::string> copies = copyNames();
  if (copies.size() <= kKeptCopies) return;
  // A copy that cannot be deleted is only left behind; the next change tries again.
  for (std::size_t i = 0; i + kKeptCopies < copies.size(); ++i) files_.deleteFile(copies[i]);
}

std::string defaultCopyFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/murivane";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/.local/share/murivane";
}

}  // namespace murivane::qt
