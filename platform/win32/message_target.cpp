/*
 * Connects windows of the program's classes to the objects that handle their messages. The object
 * travels as the creation parameter, is stored in the window's user data at WM_NCCREATE and is
 * looked up there for later messages; WindowHandle clears it before destroying the window. A
 * refused registration or creation throws an Error with the system's text.
 */
#include "platform/win32/message_target.h"

#include "core/error.h"

namespace murivane::win32 {

LRESULT CALLBACK MessageTarget::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* target = reinterpret_cast<MessageTarget*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Null before WM_NCCREATE, for example at WM_GETMINMAXINFO, and again once WindowHandle has let
  // go; the system's default handling serves then.
  if (!target) return DefWindowProcA(hwnd, message, wParam, lParam);
  return handledWithin([&] { return target->handleMessage(hwnd, message, wParam, lParam); });
}

void registerClass(const char* name, UINT classStyle, HICON icon, HICON smallIcon) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // The class stays as first registered, so another style or icon under the same name has no
  // effect.
  if (GetClassInfoExA(instance, name, &existing)) return;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = classStyle;
  windowClass.lpfnWndProc = &MessageTarget::procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hIconSm = smallIcon;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  if (!RegisterClassExA(&windowClass)) throw Error(systemMessage(GetLastError()));
}

HWND createWindow(MessageTarget* target, const char* className, const char* text, DWORD style,
                  DWORD exStyle, RECT bounds, HWND parent, int id) {
  // A child's menu handle is its control ID.
  const auto menu =
      (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
  // Messages already reach `target` during this call, before the caller holds the handle.
  HWND hwnd = CreateWindowExA(exStyle, className, text, style, bounds.left, bounds.top,
                              bounds.right - bounds.left, bounds.bottom - bounds.top, parent, menu,
                              GetModuleHandleA(nullptr), target);
  if (!hwnd) throw Error(systemMessage(GetLastError()));
  return hwnd;
}

WindowHandle::~WindowHandle() {
  reset(nullptr);
}

void WindowHandle::reset(HWND hwnd) {
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  hwnd_ = hwnd;
}

std::string systemMessage(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length ? std::string(buffer, length) : std::string();
  // The system allocated the buffer; it stays null when no text was found, which LocalFree
  // accepts.
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  // A code the system has no text for still gives a message, such as "System error 12345".
  if (text.empty()) text = "System error " + std::to_string(code);
  return text;
}

}  // namespace murivane::win32
