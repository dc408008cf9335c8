// The test driver: runs under wine beside Murivane.exe, starts it, and acts on its windows as
// a user would, answering the host tests one command per line on standard input and output.
// Arguments are separated by tabs, so that paths may hold blanks. Every answer is one line:
// "ok" with a value, or "error" with what went wrong.
#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Every program the driver started, the first one being "the program".
std::vector<PROCESS_INFORMATION> programs;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

int number(const std::string& text) {
  try {
    return std::stoi(text, nullptr, 0);
  } catch (const std::exception&) {
    throw Failure("not a number: " + text);
  }
}

const std::string& argument(const Arguments& args, std::size_t index) {
  if (index >= args.size()) throw Failure("missing argument " + std::to_string(index));
  return args[index];
}

std::string className(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string windowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool ownedByProgram(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  for (const PROCESS_INFORMATION& program : programs)
    if (process == program.dwProcessId) return true;
  return false;
}

struct WindowSearch {
  std::string wanted;
  std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  if (ownedByProgram(window) && (search.wanted.empty() || className(window) == search.wanted))
    search.found.push_back(window);
  return TRUE;
}

// The program's top-level windows of one class (of any for ""), in the window system's order.
std::vector<HWND> topLevelWindows(const std::string& wanted) {
  WindowSearch search{wanted, {}};
  EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND topLevel(const std::string& wanted) {
  const std::vector<HWND> found = topLevelWindows(wanted);
  if (found.empty()) throw Failure("no window of class " + wanted);
  return found.front();
}

// A control by its ID; ID 0 stands for the window itself.
HWND control(const Arguments& args) {
  const HWND window = topLevel(argument(args, 1));
  const int id = number(argument(args, 2));
  if (id == 0) return window;
  const HWND child = GetDlgItem(window, id);
  if (!child) throw Failure("no control " + std::to_string(id) + " in " + args[1]);
  return child;
}

// Message boxes are dialogs of the standard class; their text is the static control 0xFFFF.
std::vector<HWND> messageBoxes(const std::string& caption) {
  std::vector<HWND> boxes;
  for (HWND box : topLevelWindows("#32770"))
    if (IsWindowVisible(box) && windowText(box) == caption) boxes.push_back(box);
  return boxes;
}

std::string boxText(HWND box) {
  const HWND text = GetDlgItem(box, 0xFFFF);
  return text ? windowText(text) : std::string();
}

LPARAM point(int x, int y) {
  return MAKELPARAM(x, y);
}

// A list line's middle, away from the box at its left edge.
LPARAM lineCentre(HWND list, int index) {
  RECT line{};
  if (SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&line)) == LB_ERR)
    throw Failure("no line " + std::to_string(index));
  return point((line.left + line.right) / 2, (line.top + line.bottom) / 2);
}

void postKey(HWND target, UINT key) {
  const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
  PostMessageA(target, WM_KEYDOWN, key, 1 | scan << 16);
  PostMessageA(target, WM_KEYUP, key, 1 | scan << 16 | 0xC0000000u);
}

// The taskbar exists only while some tray icon does; the icons sit in 20-pixel slots from its
// right end, the program's being the only one.
HWND taskbar() {
  const HWND bar = FindWindowA("Shell_TrayWnd", nullptr);
  return bar && IsWindowVisible(bar) ? bar : nullptr;
}

// A shell too busy to take icons: a window of the taskbar's class, over the real one, that
// refuses every icon sent to it. It runs its own thread, since the sender waits for its answer
// while the driver waits for input.
struct BusyShell {
  HANDLE thread = nullptr;
  DWORD threadId = 0;
  HANDLE ready = nullptr;
};
BusyShell busyShell;

LRESULT CALLBACK refuseIcons(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) return FALSE;
  return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI runBusyShell(void*) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = refuseIcons;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "Shell_TrayWnd";
  RegisterClassA(&windowClass);
  const HWND window =
      CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 0, 0,
                      nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SetEvent(busyShell.ready);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  DestroyWindow(window);
  UnregisterClassA("Shell_TrayWnd", GetModuleHandleA(nullptr));
  return 0;
}

// The screen's pixels inside a window, row by row: what the user sees of it.
std::vector<RGBQUAD> screenPixelsOf(HWND window, int& width) {
  RECT r{};
  GetWindowRect(window, &r);
  width = r.right - r.left;
  const int height = r.bottom - r.top;
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  std::vector<RGBQUAD> pixels(static_cast<std::size_t>(width) * height);
  GetDIBits(memory, copy, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(copy);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

COLORREF colourOf(const RGBQUAD& p) {
  return RGB(p.rgbRed, p.rgbGreen, p.rgbBlue);
}

// How many of the screen's pixels inside a window have one colour.
int pixelsOfColour(HWND window, COLORREF colour) {
  int width = 0;
  int count = 0;
  for (const RGBQUAD& p : screenPixelsOf(window, width))
    if (colourOf(p) == colour) ++count;
  return count;
}

// The rows of a window that show anything but the colour of its top left pixel: "first last",
// or "none". The height of a label's letters.
std::string inkRows(HWND window) {
  int width = 0;
  const std::vector<RGBQUAD> pixels = screenPixelsOf(window, width);
  if (pixels.empty()) return "none";
  const COLORREF background = colourOf(pixels.front());
  int first = -1, last = -1;
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (colourOf(pixels[i]) != background) {
      const int row = static_cast<int>(i) / width;
      if (first < 0) first = row;
      last = row;
    }
  return first < 0 ? "none" : std::to_string(first) + " " + std::to_string(last);
}

// A picture of a part as the system draws it, of the theme or in the classic look, over a
// background colour, as 32-bit pixels row by row.
std::vector<RGBQUAD> drawnPart(const std::string& what, bool themed, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
  void* bits = nullptr;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  RECT rect{0, 0, width, height};
  const bool box = what == "box";
  FillRect(dc, &rect, GetSysColorBrush(box ? COLOR_WINDOW : COLOR_BTNFACE));
  const HTHEME theme = themed ? OpenThemeData(nullptr, box ? L"BUTTON" : L"SPIN") : nullptr;
  if (themed && !theme) throw Failure("no theme for " + what);
  if (box) {
    if (theme)
      DrawThemeBackground(theme, dc, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, &rect, nullptr);
    else
      DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONCHECK);
  } else {
    const bool up = what == "up";
    if (theme)
      DrawThemeBackground(theme, dc, up ? SPNP_UP : SPNP_DOWN,
                          up ? int{UPS_NORMAL} : int{DNS_NORMAL}, &rect, nullptr);
    else
      DrawFrameControl(dc, &rect, DFC_SCROLL, up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
  }
  if (theme) CloseThemeData(theme);
  GdiFlush();
  const auto* pixels = static_cast<const RGBQUAD*>(bits);
  std::vector<RGBQUAD> picture(pixels, pixels + static_cast<std::size_t>(width) * height);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}

// Whether the picture shows anywhere on the screen inside the window.
bool showsPicture(HWND window, const std::vector<RGBQUAD>& picture, int width, int height) {
  int screenWidth = 0;
  const std::vector<RGBQUAD> screen = screenPixelsOf(window, screenWidth);
  const int screenHeight = screenWidth ? static_cast<int>(screen.size()) / screenWidth : 0;
  for (int top = 0; top + height <= screenHeight; ++top)
    for (int left = 0; left + width <= screenWidth; ++left) {
      bool same = true;
      for (int y = 0; same && y < height; ++y)
        for (int x = 0; same && x < width; ++x)
          same = colourOf(screen[static_cast<std::size_t>(top + y) * screenWidth + left + x]) ==
                 colourOf(picture[static_cast<std::size_t>(y) * width + x]);
      if (same) return true;
    }
  return false;
}

std::string wallpaper() {
  char path[MAX_PATH] = {};
  SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof path, path, 0);
  return path;
}

// A process keeps the system parameters it has read once, so the wallpaper another process set
// later is asked for by a fresh copy of the driver.
std::string wallpaperSeenAfresh() {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) throw Failure("no pipe");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string commandLine = std::string(1, '"').append(self).append("\" --wallpaper");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessA(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &child);
  CloseHandle(writeEnd);
  std::string answer;
  char buffer[512];
  DWORD got = 0;
  while (started && ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
    answer.append(buffer, got);
  CloseHandle(readEnd);
  if (!started) throw Failure("cannot start the driver again");
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return answer;
}

// The host's UTF-8 text as the wide calls take it.
std::wstring wide(const std::string& text) {
  std::wstring result(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(), static_cast<int>(result.size()));
  result.pop_back();  // the terminator
  return result;
}

// An argument as the system's split reads it back: quoted, the backslashes before the
// closing quote doubled (paths hold no quotes).
std::wstring quoted(const std::wstring& argument) {
  std::wstring text = L"\"" + argument;
  for (auto end = argument.rbegin(); end != argument.rend() && *end == L'\\'; ++end) text += L'\\';
  return text + L"\"";
}

// Starts the program: its path, the folder it starts in, then its arguments, any of them
// outside the ANSI code page. Another start runs beside the first; the answer is its number.
std::string start(const Arguments& args) {
  const std::wstring program = wide(argument(args, 1));
  std::wstring commandLine = quoted(program);
  for (std::size_t i = 3; i < args.size(); ++i) commandLine += L" " + quoted(wide(args[i]));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      wide(argument(args, 2)).c_str(), &startup, &started))
    throw Failure("cannot start " + args[1] + ": error " + std::to_string(GetLastError()));
  programs.push_back(started);
  WaitForInputIdle(started.hProcess, 10000);
  return std::to_string(programs.size() - 1);
}

// The exit code of a started program (the first unless a number is given), or "running".
std::string exitCode(const Arguments& args) {
  const std::size_t index = args.size() > 1 ? static_cast<std::size_t>(number(args[1])) : 0;
  DWORD code = 0;
  if (index >= programs.size() || !GetExitCodeProcess(programs[index].hProcess, &code))
    throw Failure("no program");
  return code == STILL_ACTIVE ? "running" : std::to_string(code);
}

HANDLE firstProgram() {
  if (programs.empty()) throw Failure("no program");
  return programs.front().hProcess;
}

// The first program's working set and its peak so far, in bytes.
std::string memory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(firstProgram(), &counters, sizeof counters))
    throw Failure("no memory counters");
  return std::to_string(counters.WorkingSetSize) + " " +
         std::to_string(counters.PeakWorkingSetSize);
}

// The first program's address space taken in stretches of at least `least` bytes (reserved,
// nothing committed), wherever the system finds them, so that no allocation that large can
// succeed there.
std::vector<void*> reservations;

std::string reserveAddressSpace(SIZE_T least) {
  SIZE_T taken = 0;
  for (SIZE_T size = SIZE_T{1} << 30; size >= least; size /= 2)
    while (void* reserved =
               VirtualAllocEx(firstProgram(), nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
      reservations.push_back(reserved);
      taken += size;
    }
  return std::to_string(taken);
}

void releaseAddressSpace() {
  for (void* reserved : reservations) VirtualFreeEx(firstProgram(), reserved, 0, MEM_RELEASE);
  reservations.clear();
}

// The open menus of the program (a submenu has a window of its own), the latest first.
std::vector<HWND> openMenus() {
  std::vector<HWND> menus;
  for (HWND menu : topLevelWindows("#32768"))
    if (IsWindowVisible(menu)) menus.push_back(menu);
  return menus;
}

UINT keyNamed(const std::string& name) {
  if (name == "down") return VK_DOWN;
  if (name == "up") return VK_UP;
  if (name == "right") return VK_RIGHT;
  if (name == "left") return VK_LEFT;
  if (name == "return") return VK_RETURN;
  if (name == "escape") return VK_ESCAPE;
  throw Failure("no key " + name);
}

// A real click of the left button at a point of the screen, through the system's input.
void clickAt(int x, int y) {
  SetCursorPos(x, y);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

const char* const kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The user's entry that starts the program with the session, or "(none)".
std::string loginEntry() {
  char text[2048] = {};
  DWORD size = sizeof text - 1;
  if (RegGetValueA(HKEY_CURRENT_USER, kRunKey, "Murivane", RRF_RT_REG_SZ, nullptr, text, &size) !=
      ERROR_SUCCESS)
    return "(none)";
  return text;
}

void setLoginEntry(const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    throw Failure("cannot open the Run key");
  const LONG status =
      RegSetValueExA(key, "Murivane", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw Failure("cannot write the Run key");
}

std::string run(const Arguments& args) {
  const std::string& command = argument(args, 0);
  if (command == "start") return start(args);
  if (command == "exit-code") return exitCode(args);
  if (command == "memory") return memory();
  if (command == "reserve-address-space")
    return reserveAddressSpace(static_cast<SIZE_T>(number(argument(args, 1))));
  if (command == "release-address-space") {
    releaseAddressSpace();
    return {};
  }
  if (command == "redraw") {
    // The whole window and its children painted again, as a compositor has it.
    RedrawWindow(control(args), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return {};
  }
  if (command == "windows") return std::to_string(topLevelWindows(argument(args, 1)).size());
  if (command == "shown-windows") {
    // How many of the program's windows of one class are shown.
    const std::vector<HWND> found = topLevelWindows(argument(args, 1));
    return std::to_string(std::count_if(found.begin(), found.end(), IsWindowVisible));
  }
  if (command == "state") {
    // "none", "hidden", "minimised", "disabled" or "shown": the first window of a class.
    const std::vector<HWND> found = topLevelWindows(argument(args, 1));
    if (found.empty()) return "none";
    if (!IsWindowVisible(found.front())) return "hidden";
    if (IsIconic(found.front())) return "minimised";
    return IsWindowEnabled(found.front()) ? "shown" : "disabled";
  }
  if (command == "text") return windowText(control(args));
  if (command == "client") {
    RECT r{};
    GetClientRect(control(args), &r);
    return std::to_string(r.right) + " " + std::to_string(r.bottom);
  }
  if (command == "bounds") {
    // A control's place in its window's client area: left top width height.
    const HWND child = control(args);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
  }
  if (command == "click") {
    // Posted: a click that opens a message box or a modal window must not wait for it.
    PostMessageA(control(args), BM_CLICK, 0, 0);
    return {};
  }
  if (command == "checked") return std::to_string(SendMessageA(control(args), BM_GETCHECK, 0, 0));
  if (command == "close-box") {
    PostMessageA(control(args), WM_SYSCOMMAND, SC_CLOSE, 0);
    return {};
  }
  if (command == "minimise" || command == "restore") {
    // The caption's minimise box, or the taskbar button's restore.
    PostMessageA(control(args), WM_SYSCOMMAND, command == "minimise" ? SC_MINIMIZE : SC_RESTORE, 0);
    return {};
  }
  if (command == "foreground") {
    // The class of the foreground window, when it is the program's.
    const HWND window = GetForegroundWindow();
    return window && ownedByProgram(window) ? className(window) : "none";
  }
  if (command == "focus") {
    // The class of the window with the keyboard focus in the thread of a window's class, or
    // "none".
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(topLevel(argument(args, 1)), nullptr);
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return "none";
    return className(info.hwndFocus);
  }
  if (command == "shows-part") {
    // Whether a control shows a part as the system draws it, "theme" or "classic": an unticked
    // check box ("box", 13 pixels square) or a half of an arrow pair ("up", "down").
    const HWND window = control(args);
    const std::string& what = argument(args, 3);
    RECT client{};
    GetClientRect(window, &client);
    const int width = what == "box" ? 13 : client.right;
    const int height = what == "box" ? 13 : client.bottom / 2;
    const auto picture = drawnPart(what, argument(args, 4) == "theme", width, height);
    return showsPicture(window, picture, width, height) ? "1" : "0";
  }
  if (command == "theme-active") {
    // The visual theme on ("1") or off ("0") for programs started after it.
    const std::string on = argument(args, 1);
    if (RegSetKeyValueA(HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ThemeActive",
                        REG_SZ, on.c_str(), static_cast<DWORD>(on.size() + 1)) != ERROR_SUCCESS)
      throw Failure("cannot set the theme");
    return {};
  }
  if (command == "focus-id") {
    // The ID of the control with the keyboard focus in a window's thread, or 0.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(topLevel(argument(args, 1)), nullptr);
    if (!GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return "0";
    return std::to_string(GetDlgCtrlID(info.hwndFocus));
  }
  if (command == "taskbar-buttons") {
    // The program's windows the taskbar shows a button for: shown, and owned by none.
    int buttons = 0;
    for (HWND window : topLevelWindows(""))
      if (IsWindowVisible(window) && !GetWindow(window, GW_OWNER) &&
          !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        ++buttons;
    return std::to_string(buttons);
  }
  if (command == "box-owner") {
    // The class of the window that owns the first message box of a caption, or "none".
    const std::vector<HWND> boxes = messageBoxes(argument(args, 1));
    if (boxes.empty()) throw Failure("no message box " + args[1]);
    const HWND owner = GetWindow(boxes.front(), GW_OWNER);
    return owner ? className(owner) : "none";
  }
  if (command == "move") {
    SetWindowPos(control(args), nullptr, number(argument(args, 3)), number(argument(args, 4)), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return {};
  }
  if (command == "count") return std::to_string(SendMessageA(control(args), LB_GETCOUNT, 0, 0));
  if (command == "selected") return std::to_string(SendMessageA(control(args), LB_GETCURSEL, 0, 0));
  if (command == "select" || command == "double-click") {
    const HWND list = control(args);
    const LPARAM at = lineCentre(list, number(argument(args, 3)));
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    if (command == "double-click") {
      PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
      PostMessageA(list, WM_LBUTTONUP, 0, at);
    }
    return {};
  }
  if (command == "scroll-to") {
    // The list scrolled so that the line is its top one.
    SendMessageA(control(args), LB_SETTOPINDEX, number(argument(args, 3)), 0);
    return {};
  }
  if (command == "top") return std::to_string(SendMessageA(control(args), LB_GETTOPINDEX, 0, 0));
  if (command == "click-box") {
    // A click on a shown line's check box, at the line's left edge.
    const HWND list = control(args);
    RECT line{};
    if (SendMessageA(list, LB_GETITEMRECT, number(argument(args, 3)),
                     reinterpret_cast<LPARAM>(&line)) == LB_ERR)
      throw Failure("no line " + args[3]);
    const LPARAM at = point(line.left + 6, (line.top + line.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
    return {};
  }
  if (command == "key") {
    // A key pressed and released, by its virtual-key code (0x20 is Space).
    postKey(control(args), number(argument(args, 3)));
    return {};
  }
  if (command == "char") {
    // A typed character as the message loop makes it of a key press, posted in order with the
    // driver's other messages (a translated key's character would come after them).
    PostMessageA(control(args), WM_CHAR, static_cast<unsigned char>(argument(args, 3).at(0)), 1);
    return {};
  }
  if (command == "press" || command == "release" || command == "drag") {
    // The arrow pair: "up" presses its upper half, "down" its lower half; "drag" moves the
    // pointer with the button down onto a half, or "off" the pair (below it).
    const HWND arrows = control(args);
    RECT r{};
    GetClientRect(arrows, &r);
    const std::string& where = argument(args, 3);
    const int y = where == "up" ? r.bottom / 4 : where == "down" ? r.bottom * 3 / 4 : r.bottom + 20;
    if (command == "press")
      PostMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, point(r.right / 2, y));
    else if (command == "drag")
      PostMessageA(arrows, WM_MOUSEMOVE, MK_LBUTTON, point(r.right / 2, y));
    else
      PostMessageA(arrows, WM_LBUTTONUP, 0, point(r.right / 2, y));
    return {};
  }
  if (command == "end-session") {
    // As the system does at log-off: every top-level window is asked, then told.
    const std::vector<HWND> windows = topLevelWindows("");
    DWORD_PTR result = 0;
    for (HWND window : windows)
      SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                          &result);
    for (HWND window : windows)
      SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 5000,
                          &result);
    return std::to_string(windows.size());
  }
  if (command == "tray") return taskbar() ? "1" : "0";
  if (command == "busy-shell") {
    if (busyShell.thread) throw Failure("the shell is busy already");
    busyShell.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    busyShell.thread = CreateThread(nullptr, 0, runBusyShell, nullptr, 0, &busyShell.threadId);
    WaitForSingleObject(busyShell.ready, 5000);
    CloseHandle(busyShell.ready);
    return {};
  }
  if (command == "free-shell") {
    if (!busyShell.thread) throw Failure("the shell is not busy");
    PostThreadMessageA(busyShell.threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(busyShell.thread, 5000);
    CloseHandle(busyShell.thread);
    busyShell = {};
    return {};
  }
  if (command == "taskbar-restart") {
    // A taskbar that restarts has lost every icon: the program's goes, and the new taskbar
    // announces itself to the top-level windows.
    const HWND icon = topLevel("MurivaneTrayIcon");
    NOTIFYICONDATAA lost{};
    lost.cbSize = NOTIFYICONDATAA_V1_SIZE;
    lost.hWnd = icon;
    lost.uID = 1;  // the program has this one icon (Win32TrayIcon::kIconId)
    if (!Shell_NotifyIconA(NIM_DELETE, &lost)) throw Failure("the tray icon was not there");
    // Wine shows its taskbar only while an icon is in it: gone, the icon is really lost.
    for (int waited = 0; taskbar(); waited += 50) {
      if (waited >= 5000) throw Failure("the taskbar stayed without the icon");
      Sleep(50);
    }
    PostMessageA(icon, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    return {};
  }
  if (command == "menus") return std::to_string(openMenus().size());
  if (command == "menu-keys") {
    // Keys pressed in the open menu (the latest submenu's window): "down", "right", "return"...
    const std::vector<HWND> menus = openMenus();
    if (menus.empty()) throw Failure("no menu open");
    for (std::size_t i = 1; i < args.size(); ++i) postKey(menus.front(), keyNamed(args[i]));
    return {};
  }
  if (command == "tray-menu-key") {
    // The menu key on the icon: the shell tells the icon's window as for the fourth version
    // of icons, the event in lParam's low word and the icon's place in wParam.
    const HWND icon = topLevel("MurivaneTrayIcon");
    // The callback message and icon ID are Win32TrayIcon::kCallbackMessage and kIconId.
    PostMessageA(icon, WM_APP + 2, MAKEWPARAM(900, 740), MAKELPARAM(WM_CONTEXTMENU, 1));
    return {};
  }
  if (command == "click-at") {
    clickAt(number(argument(args, 1)), number(argument(args, 2)));
    return {};
  }
  if (command == "login-entry") return loginEntry();
  if (command == "set-login-entry") {
    setLoginEntry(argument(args, 1));
    return {};
  }
  if (command == "tooltip") {
    // The tray icon's window carries the tooltip the icon was given as its text.
    return windowText(topLevel("MurivaneTrayIcon"));
  }
  if (command == "tray-click") {
    const HWND bar = taskbar();
    if (!bar) throw Failure("no taskbar, so no tray icon");
    RECT r{};
    GetClientRect(bar, &r);
    const LPARAM at = point(r.right - 10, r.bottom / 2);
    const WPARAM button = argument(args, 1) == "right" ? 1 : 0;
    PostMessageA(bar, button ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button ? MK_RBUTTON : MK_LBUTTON,
                 at);
    PostMessageA(bar, button ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
    return {};
  }
  if (command == "wallpaper") return wallpaperSeenAfresh();
  if (command == "pixel") {
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, number(argument(args, 1)), number(argument(args, 2)));
    ReleaseDC(nullptr, screen);
    return std::to_string(GetRValue(colour)) + " " + std::to_string(GetGValue(colour)) + " " +
           std::to_string(GetBValue(colour));
  }
  if (command == "pixels-of") {
    const COLORREF colour =
        RGB(number(argument(args, 3)), number(argument(args, 4)), number(argument(args, 5)));
    return std::to_string(pixelsOfColour(control(args), colour));
  }
  if (command == "ink") return inkRows(control(args));
  if (command == "look") {
    // A digest of the screen's pixels inside a control: equal looks give equal digests.
    int width = 0;
    std::uint32_t digest = 2166136261u;
    for (const RGBQUAD& p : screenPixelsOf(control(args), width))
      digest = (digest ^ colourOf(p)) * 16777619u;
    return std::to_string(digest);
  }
  if (command == "screen")
    return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
           std::to_string(GetSystemMetrics(SM_CYSCREEN));
  if (command == "boxes") {
    // The program's open message boxes of one caption: their count, then each text.
    std::string answer;
    const std::vector<HWND> boxes = messageBoxes(argument(args, 1));
    answer = std::to_string(boxes.size());
    for (HWND box : boxes) answer += "\t" + boxText(box);
    return answer;
  }
  if (command == "answer") {
    // Presses a button of the first message box of a caption: 1 OK, 2 Cancel.
    const std::vector<HWND> boxes = messageBoxes(argument(args, 1));
    if (boxes.empty()) throw Failure("no message box " + args[1]);
    const HWND button = GetDlgItem(boxes.front(), number(argument(args, 2)));
    if (!button) throw Failure("no such button");
    PostMessageA(button, BM_CLICK, 0, 0);
    return {};
  }
  throw Failure("unknown command " + command);
}

Arguments split(const std::string& line) {
  Arguments args;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    args.push_back(line.substr(from, tab - from));
    if (tab == std::string::npos) return args;
    from = tab + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program's windows in the pixels it draws them in, whatever the display's DPI.
  SetProcessDPIAware();
  if (argc == 2 && std::string(argv[1]) == "--wallpaper") {
    std::fputs(wallpaper().c_str(), stdout);
    return 0;
  }
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line == "quit") break;
    std::string answer;
    try {
      answer = "ok " + run(split(line));
    } catch (const std::exception& failure) {
      answer = std::string("error ") + failure.what();
    }
    for (char& c : answer)
      if (c == '\n' || c == '\r') c = ' ';
    std::printf("%s\n", answer.c_str());
    std::fflush(stdout);
  }
  return 0;
}
