// The yardstick of the wallpaper benchmark's start-up and idle memory: a bare Qt Widgets
// program with a small window and a tray icon, doing nothing else.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QPixmap icon(16, 16);
  icon.fill(Qt::darkCyan);
  QSystemTrayIcon tray{QIcon(icon)};
  tray.setToolTip("bare");
  tray.show();
  QLabel window("A bare Qt tray program");
  window.resize(207, 220);
  window.show();
  return QApplication::exec();
}
