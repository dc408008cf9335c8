/*
 * Turns several ways of ending into one run of onEnd_, guarded by done_. A signal handler writes a
 * byte to a pipe shared by the process, and a notifier on its read end drains it and calls end().
 * The session manager's request calls end() too, while aboutToQuit calls run() alone.
 */
#include "platform/qt/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <csignal>

namespace murivane::qt {
namespace {

int signalPipe[2] = {-1, -1};

// Signal context allows only async-signal-safe calls such as write, so the real work waits for the
// notifier.
extern "C" void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

SessionEndWatcher::SessionEndWatcher(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
  // Non-blocking, so a full pipe cannot stall the handler and the drain loop ends on an empty one.
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    signalPipe[0] = signalPipe[1] = -1;
  if (signalPipe[0] >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
      char drained[16];
      while (::read(signalPipe[0], drained, sizeof drained) > 0) {
      }
      end();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { end(); });
    // The loop is already ending here; asking it to end again would end the next one at once.
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { run(); });
  }
}

SessionEndWatcher::~SessionEndWatcher() {
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
}

bool SessionEndWatcher::run() {
  if (done_) return false;
  // Set first, so that an end arriving during the callback does nothing.
  done_ = true;
  ended_ = true;
  if (onEnd_) onEnd_();
  return true;
}

void SessionEndWatcher::end() {
  if (run()) QCoreApplication::exit(0);
}

}  // namespace murivane::qt
