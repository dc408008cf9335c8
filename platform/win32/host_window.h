#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/timer_driver.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// A hidden top-level window of class "MurivaneHost" that receives what belongs to no window
// of a design: the timers' ticks, and the end of the user's session (log-off, shutdown), which
// runs the close sequence once and then ends the message loop.
class HostWindow : private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneHost";

  explicit HostWindow(std::function<void()> onSessionEnd);

  // A timer whose ticks call onTick; each has an ID of its own on this window.
  std::unique_ptr<TimerDriver> createTimerDriver(std::function<void()> onTick);
  // True once the session's end has been handled.
  bool sessionEnded() const { return sessionEnded_; }

 private:
  class Driver;
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void tick(UINT_PTR id);

  std::function<void()> onSessionEnd_;
  bool sessionEnded_ = false;
  UINT_PTR nextId_ = 1;
  std::map<UINT_PTR, Driver*> drivers_;
  WindowHandle window_;
};

}  // namespace murivane::win32
