/*
 * Runs a program to its end while the caller waits, returning its output or reporting through
 * failWallpaper why there is none.
 */
#include "platform/qt/wallpaper/external_tool.h"

#include <QProcess>

#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {
namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kFinishTimeoutMs = 15000;

}  // namespace

std::string runTool(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList list;
  for (const auto& argument : arguments) list << QString::fromStdString(argument);
  QProcess process;
  process.setProgram(QString::fromStdString(program));
  process.setArguments(list);
  // A tool that reads its input meets end of file at once instead of waiting for it.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(kStartTimeoutMs)) failWallpaper(program + " could not be started");
  if (!process.waitForFinished(kFinishTimeoutMs)) {
    process.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it still
    // runs.
    process.waitForFinished();
    failWallpaper(program + " did not finish");
  }
  // The exit code means something only after a normal exit, so a crash is tested separately.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    std::string message =
        program + " failed (exit status " + std::to_string(process.exitCode()) + ")";
    // Only the first line of the trimmed error output is kept.
    if (!detail.isEmpty()) message += ": " + detail.section('\n', 0, 0).toStdString();
    failWallpaper(message);
  }
  return process.readAllStandardOutput().toStdString();
}

}  // namespace murivane::qt
