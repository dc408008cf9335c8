#include <QApplication>

#include "app/program.h"
#include "platform/qt/memory_release.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char* argv[]) {
  murivane::qt::returnLargeBlocksWhenFreed();
  QApplication application(argc, argv);
  QApplication::setApplicationName("murivane");
  QApplication::setDesktopFileName("murivane");
  murivane::qt::QtPlatform platform;
  return murivane::runProgram(platform);
}
