#include <gtest/gtest.h>

#include <new>
#include <string>
#include <thread>

#include "platform/win32/message_box.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {
namespace {

struct SeenReport {
  std::string text;
  HWND owner = nullptr;
  bool ownerTookInput = true;
};

BOOL CALLBACK findBox(HWND window, LPARAM found) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Waits for the thread's report to open, notes what it shows, and answers it.
SeenReport answerReport(DWORD thread) {
  SeenReport seen;
  for (int waited = 0; waited < 10000; waited += 20) {
    HWND box = nullptr;
    EnumThreadWindows(thread, findBox, reinterpret_cast<LPARAM>(&box));
    if (box) {
      char text[256] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      seen.text = text;
      seen.owner = GetWindow(box, GW_OWNER);
      seen.ownerTookInput = seen.owner && IsWindowEnabled(seen.owner);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return seen;
    }
    Sleep(20);
  }
  return seen;
}

// A failure that reaches a window procedure gets the error report's own form: its text with
// the full stop, owned by the main window (here hidden, as while the program is in the tray).
TEST(UncaughtReport, IsTheErrorReportOwnedByTheMainWindow) {
  const HWND main = CreateWindowExA(0, "STATIC", "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(main, nullptr);
  setMainWindow(main);
  setUncaughtCaption("Murivane V1");
  SeenReport seen;
  std::thread watcher([&, thread = GetCurrentThreadId()] { seen = answerReport(thread); });
  handledWithin([]() -> LRESULT { throw std::bad_alloc(); });
  watcher.join();
  EXPECT_EQ(seen.text, "Out of memory.");
  EXPECT_EQ(seen.owner, main);
  EXPECT_FALSE(seen.ownerTookInput);
  EXPECT_TRUE(IsWindowEnabled(main));
  setMainWindow(nullptr);
  DestroyWindow(main);
}

}  // namespace
}  // namespace murivane::win32
