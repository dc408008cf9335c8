/*
 * Shows message boxes under a suitable owner and finds the window that takes input in a disabled
 * owner's place. The main window and the caption for uncaught failures are static state set from
 * outside; a box falls back on that main window when the thread has no active one. Uncaught
 * failures are shown through the same function as other requests.
 */
#include "platform/win32/message_box.h"

#include "core/error.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

UINT messageBoxFlags(const MessageBoxRequest& request) {
  UINT flags = request.buttons == MessageButtons::OkCancel ? MB_OKCANCEL | MB_DEFBUTTON1 : MB_OK;
  switch (request.icon) {
    case MessageIcon::Error:
      flags |= MB_ICONERROR;
      break;
    case MessageIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
    case MessageIcon::None:
      break;
  }
  return flags | MB_SETFOREGROUND;
}

namespace {

HWND& mainWindow() {
  static HWND window = nullptr;
  return window;
}

std::string& uncaughtCaption() {
  static std::string caption;
  return caption;
}

struct OwnedSearch {
  HWND owner, found;
};

// Returning FALSE ends the enumeration, so the first visible window of this owner is the one
// found.
BOOL CALLBACK findShownOwned(HWND candidate, LPARAM data) {
  auto& search = *reinterpret_cast<OwnedSearch*>(data);
  if (GetWindow(candidate, GW_OWNER) != search.owner || !IsWindowVisible(candidate)) return TRUE;
  search.found = candidate;
  return FALSE;
}

}  // namespace

void setMainWindow(HWND window) {
  mainWindow() = window;
}

MessageResult showMessageBox(const MessageBoxRequest& request) {
  HWND owner = GetActiveWindow();
  // The kept handle may outlive its window, hence the IsWindow test.
  if (!owner && mainWindow() && IsWindow(mainWindow())) owner = mainWindow();
  // With no window at all (before the first is made) every window the thread gets waits.
  const UINT flags = messageBoxFlags(request) | (owner ? 0 : MB_TASKMODAL);
  const std::string text = withLineBreaks(request.text);
  const int answer = MessageBoxA(owner, text.c_str(), request.caption.c_str(), flags);
  if (answer == 0) throw Error(systemMessage(GetLastError()));
  // An owner that is hidden, or still disabled, is not brought forward.
  if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner)) SetForegroundWindow(owner);
  return answer == IDOK ? MessageResult::Ok : MessageResult::Cancel;
}

// Follows the chain of owned windows: a main window disabled by a dialog, itself disabled by a
// box, leads to the box. A disabled window that owns no visible one is returned itself.
HWND inputWindowFor(HWND window) {
  if (IsWindowEnabled(window)) return window;
  OwnedSearch search{window, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), findShownOwned, reinterpret_cast<LPARAM>(&search));
  return search.found ? inputWindowFor(search.found) : window;
}

bool bringMessageBoxForward() {
  const HWND main = mainWindow();
  if (!main || !IsWindow(main)) return false;
  const HWND input = inputWindowFor(main);
  // The main window taking its own input means that no shown window stands in for it.
  if (input == main) return false;
  SetForegroundWindow(input);
  return true;
}

void setUncaughtCaption(std::string caption) {
  uncaughtCaption() = std::move(caption);
}

void reportUncaught(const std::exception* failure) {
  // The same report as the logic's error report; a failure in showing it has nowhere to go.
  try {
    showMessageBox({uncaughtCaption(),
                    errorReportText(failure ? messageOf(*failure) : "Unknown failure"),
                    MessageIcon::Error, MessageButtons::Ok});
  } catch (const std::exception&) {
  }
}

}  // namespace murivane::win32
