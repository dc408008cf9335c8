#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace murivane::qt {

// Turns the ways a session ends under the program (the session manager's commit-data request,
// Qt quitting on its own, SIGTERM and SIGHUP) into one call, made at most once. Signals reach
// the event loop through a self-pipe.
class SessionEndWatcher : public QObject {
 public:
  explicit SessionEndWatcher(std::function<void()> onEnd);
  ~SessionEndWatcher() override;

  // The main window has closed normally: nothing more to do at the end.
  void disarm() { done_ = true; }
  // Runs the end if it has not run, then leaves the event loop.
  void end();
  // The end has run (not merely been disarmed).
  bool ended() const { return ended_; }

 private:
  bool run();

  std::function<void()> onEnd_;
  bool done_ = false;
  bool ended_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace murivane::qt
