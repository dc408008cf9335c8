#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace murivane::win32 {

// An object that receives the messages of a window of one of the program's own classes. The
// window is created with the object as its creation parameter and keeps a pointer to it until
// the object lets go of the window.
class MessageTarget {
 public:
  MessageTarget() = default;
  MessageTarget(const MessageTarget&) = delete;
  MessageTarget& operator=(const MessageTarget&) = delete;
  virtual ~MessageTarget() = default;

  virtual LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The window procedure of every class registered with registerClass.
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// Registers a window class of the program once; later calls with the same name do nothing.
void registerClass(const char* name, UINT classStyle, HICON icon = nullptr,
                   HICON smallIcon = nullptr);

// Creates a window whose messages go to `target` (for one of the program's classes; null for
// the system's). Throws Error with the system's message when the system refuses.
HWND createWindow(MessageTarget* target, const char* className, const char* text, DWORD style,
                  DWORD exStyle, RECT bounds, HWND parent, int id = 0);

// Owns a window: destroying it stops the messages to the owner first, then destroys the
// window, so that no message reaches an object that is being torn down.
class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(HWND hwnd) : hwnd_(hwnd) {}
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;
  ~WindowHandle();
  HWND get() const { return hwnd_; }
  // Takes a window created after the owner's members were ready.
  void reset(HWND hwnd);

 private:
  HWND hwnd_ = nullptr;
};

// The text of a failed system call: FormatMessage of the error code, without its line end.
std::string systemMessage(DWORD code);

// A failure that no handler dealt with reached a window procedure; exceptions must not
// unwind through the system's frames, so it is shown here as the error report shows any
// failure (showMessageBox, captioned with the application's title), and the program goes on.
void reportUncaught(const std::exception* failure);
void setUncaughtCaption(std::string caption);

// Runs the handling of one message: a failure escaping it is reported, and the message's
// result is 0 then.
template <class Handling>
LRESULT handledWithin(Handling handling) {
  try {
    return handling();
  } catch (const std::exception& failure) {
    reportUncaught(&failure);
  } catch (...) {
    reportUncaught(nullptr);
  }
  return 0;
}

}  // namespace murivane::win32
