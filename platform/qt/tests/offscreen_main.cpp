#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Widget tests run on Qt's offscreen platform: no display needed, real widgets and events.
int main(int argc, char* argv[]) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
