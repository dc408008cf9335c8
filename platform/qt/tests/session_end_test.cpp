/*
 * Checks that a SessionEndWatcher runs its callback once and leaves the event loop with 0 on
 * SIGTERM or SIGHUP, that Qt's own quit runs it too, and that a disarmed one stays silent.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <csignal>

#include "platform/qt/session_end.h"
#include "platform/qt/tests/qt_test_support.h"

namespace murivane::qt {
namespace {

class SessionEndTest : public ::testing::TestWithParam<int> {};

TEST_P(SessionEndTest, SignalRunsTheEndOnceAndLeavesTheLoop) {
  int ends = 0;
  SessionEndWatcher watcher([&] { ++ends; });
  QTimer::singleShot(0, [] { std::raise(GetParam()); });
  // A second signal, raised from the same loop, must not run the callback again: the count stays
  // at 1.
  QTimer::singleShot(0, [] { std::raise(GetParam()); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);  // the watcher ended the loop, not the guard
  EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndTest, ::testing::Values(SIGTERM, SIGHUP));

TEST(SessionEndWatcherTest, QuittingAfterANormalCloseRunsNothing) {
  int ends = 0;
  SessionEndWatcher watcher([&] { ++ends; });
  // Disarming has to come before the quit, which would otherwise count as the session's end, as
  // the next test shows.
  watcher.disarm();
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QApplication::exec();
  EXPECT_EQ(ends, 0);
}

TEST(SessionEndWatcherTest, QtQuittingOnItsOwnRunsTheEnd) {
  int ends = 0;
  SessionEndWatcher watcher([&] { ++ends; });
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QApplication::exec();
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace murivane::qt
