#include "platform/win32/host_window.h"

namespace murivane::win32 {

// SetTimer on the host window. The system puts at most one tick of a timer in the queue;
// a tick that comes due while the last one still runs (inside a message box, say) is dropped.
class HostWindow::Driver : public TimerDriver {
 public:
  Driver(HostWindow& host, UINT_PTR id, std::function<void()> onTick)
      : host_(host), id_(id), onTick_(std::move(onTick)) {
    host_.drivers_[id_] = this;
  }
  ~Driver() override {
    stop();
    host_.drivers_.erase(id_);
  }
  void start(std::uint32_t intervalMs) override {
    SetTimer(host_.window_.get(), id_, intervalMs, nullptr);
  }
  void stop() override { KillTimer(host_.window_.get(), id_); }

  void tick() {
    if (running_) return;
    running_ = true;
    struct Done {
      bool& running;
      ~Done() { running = false; }
    } done{running_};
    onTick_();
  }

 private:
  HostWindow& host_;
  UINT_PTR id_;
  std::function<void()> onTick_;
  bool running_ = false;
};

HostWindow::HostWindow(std::function<void()> onSessionEnd)
    : onSessionEnd_(std::move(onSessionEnd)) {
  registerClass(kClassName, 0);
  window_.reset(createWindow(this, kClassName, "", WS_POPUP, 0, {0, 0, 0, 0}, nullptr));
}

std::unique_ptr<TimerDriver> HostWindow::createTimerDriver(std::function<void()> onTick) {
  return std::make_unique<Driver>(*this, nextId_++, std::move(onTick));
}

void HostWindow::tick(UINT_PTR id) {
  auto it = drivers_.find(id);
  if (it != drivers_.end()) it->second->tick();
}

LRESULT HostWindow::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      tick(wParam);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process may end as soon as this returns: the close sequence runs now, once.
      if (wParam && !sessionEnded_) {
        sessionEnded_ = true;
        if (onSessionEnd_) onSessionEnd_();
        PostQuitMessage(0);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
