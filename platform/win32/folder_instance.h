#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/win32/message_target.h"

namespace murivane::win32 {

// One running program per folder. The first start on a folder owns a named object made from
// the folder's identity and a hidden window of class "MurivaneInstance" titled with that
// identity; a later start on the same folder finds them, asks that window to show the
// program, and goes no further.
class FolderInstance : private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneInstance";
  // Sent to the first program's window by a later start.
  static constexpr UINT kShowMessage = WM_APP + 3;

  // This start's instance when it is the first on the folder; null when another program
  // serves the folder already and has been asked to show itself.
  static std::unique_ptr<FolderInstance> claim(const std::wstring& folder);

  // Called when a later start asked for the program.
  std::function<void()> onShowRequest;

 private:
  FolderInstance(HANDLE object, const std::string& identity);
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  std::unique_ptr<void, decltype(&CloseHandle)> object_;
  WindowHandle window_;
};

}  // namespace murivane::win32
