#include "platform/qt/wallpaper/swaybg_setter.h"

#include <signal.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/qt/wallpaper/desktop_setters.h"

namespace murivane::qt {
namespace {

// How long a new swaybg may take to draw before the old one is ended all the same.
constexpr auto kDrawTimeout = std::chrono::seconds(3);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// The process's state letter from /proc, or 0 when it is gone.
char processState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const auto end = line.rfind(')');  // the name in parentheses may hold anything
  return end == std::string::npos || end + 2 >= line.size() ? 0 : line[end + 2];
}

bool running(pid_t pid) {
  const char state = processState(pid);
  return state != 0 && state != 'Z' && state != 'X';
}

// Only a process of ours that is still a swaybg is ended: its pid may have been reused.
void endSwaybg(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (running(pid) && std::getline(comm, name) && name == "swaybg") kill(pid, SIGTERM);
}

// swaybg's own last complaint, from among the protocol log's lines.
std::string lastComplaint(const std::string& log) {
  std::istringstream lines(log);
  std::string complaint;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.find('@') == std::string::npos) complaint = line;
  return complaint;
}

}  // namespace

std::vector<std::string> SwaybgSetter::arguments(const std::string& file, WallpaperFit fit) {
  return {"-o", "*", "-i", file, "-m", swayMode(fit)};
}

bool SwaybgSetter::hasDrawn(std::string_view log) {
  const auto configured = log.find(".ack_configure(");
  return configured != std::string_view::npos &&
         log.find(".commit()", configured) != std::string_view::npos;
}

void SwaybgSetter::set(const std::string& file, WallpaperFit fit) {
  if (QStandardPaths::findExecutable("swaybg").isEmpty())
    failWallpaper("this desktop is not supported without swaybg");
  const std::string copy = copy_.copy(file);
  // Its log goes to a file rather than a pipe, so that it may outlive this program.
  QTemporaryFile log;
  if (!log.open()) failWallpaper("no room for swaybg's log in " + log.fileTemplate().toStdString());
  QProcess process;
  process.setProgram("swaybg");
  QStringList list;
  for (const auto& argument : arguments(copy, fit)) list << QString::fromStdString(argument);
  process.setArguments(list);
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert("WAYLAND_DEBUG", "client");
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(log.fileName());
  qint64 pid = 0;
  if (!process.startDetached(&pid)) failWallpaper("swaybg could not be started");

  const auto deadline = std::chrono::steady_clock::now() + kDrawTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    log.seek(0);
    const QByteArray seen = log.readAll();
    if (hasDrawn(std::string_view(seen.constData(), static_cast<std::size_t>(seen.size())))) break;
    if (!running(static_cast<pid_t>(pid))) {
      const std::string complaint = lastComplaint(seen.toStdString());
      failWallpaper("swaybg failed" + (complaint.empty() ? "" : ": " + complaint));
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  if (shown_ > 0) endSwaybg(shown_);
  shown_ = static_cast<pid_t>(pid);
}

}  // namespace murivane::qt
