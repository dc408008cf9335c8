#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/instance_command.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// One running program per folder. The first start on a folder owns a named object made from
// the folder's identity and a hidden window of class "MurivaneInstance" titled with that
// identity; a later start on the same folder finds them, asks that window to show the
// program (or, started with a command, to run that command), and goes no further.
class FolderInstance : private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneInstance";
  // Sent to the first program's window by a later start: wParam 0 asks it to show itself,
  // an InstanceCommand's code to run that command; any other value is passed over.
  static constexpr UINT kRequestMessage = WM_APP + 3;

  // This start's instance when it is the first on the folder; null when another program
  // serves the folder already and has been asked to show itself.
  static std::unique_ptr<FolderInstance> claim(const std::wstring& folder);
  // Hands the command to the program serving the folder; false when none does.
  static bool tell(const std::wstring& folder, InstanceCommand command);

  // Called when a later start asked for the program.
  std::function<void()> onShowRequest;
  // Called when a later start handed over a command.
  std::function<void(InstanceCommand)> onCommand;

 private:
  FolderInstance(HANDLE object, const std::string& identity);
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  std::unique_ptr<void, decltype(&CloseHandle)> object_;
  WindowHandle window_;
};

}  // namespace murivane::win32
