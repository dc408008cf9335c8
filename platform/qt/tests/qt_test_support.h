#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt::testing {

// For platforms under test whose wallpaper calls do not matter.
class NoWallpaper : public WallpaperSetter {
 public:
  void set(const std::string&, WallpaperFit) override {}
};

// Lets Qt deliver what is pending, for at most `ms`, or until `done` holds.
inline bool processUntil(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Answers the next modal message box once it is open: `answer` gets the box.
inline void answerNextMessageBox(std::function<void(QMessageBox&)> answer) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    answer(*box);
  });
  poll->start();
}

}  // namespace murivane::qt::testing
