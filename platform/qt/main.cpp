#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/qt/folder_claim.h"
#include "platform/qt/memory_release.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char* argv[]) {
  // The command line is answered before any display is touched, so that --help and --version
  // work on a plain terminal.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const murivane::CommandLineHost host{
      .show = [](const std::string& text,
                 bool isError) { (isError ? std::cerr : std::cout) << text << std::flush; },
      .enterFolder = [](const std::string& folder) { return ::chdir(folder.c_str()) == 0; },
      .tellInstance =
          [&](murivane::InstanceCommand command) {
            // The socket's wait wants an application object; no display is touched.
            int qtArgc = argc > 0 ? 1 : 0;
            QCoreApplication application(qtArgc, argv);
            return murivane::qt::FolderClaim::tell(QDir::currentPath(), command);
          },
      .currentFolder =
          [] {
            std::error_code failure;
            return std::filesystem::current_path(failure).string();
          },
  };
  if (const auto exitCode =
          murivane::handleCommandLine(arguments, murivane::CommandLineStyle::Posix, host))
    return *exitCode;

  murivane::qt::returnLargeBlocksWhenFreed();
  // Qt takes options of its own (-platform, -display) from what it is given; the program's
  // arguments are its own, so Qt gets only the program's name.
  int qtArgc = argc > 0 ? 1 : 0;
  QApplication application(qtArgc, argv);
  QApplication::setApplicationName("murivane");
  // A dock matches a running window to its menu entry by this id (the Wayland app id), so it is
  // the entry's name; on X the entry's StartupWMClass matches the WM_CLASS, "murivane".
  QApplication::setDesktopFileName("org.murivane.Murivane");
  murivane::qt::QtPlatform platform;
  return murivane::runProgram(platform);
}
