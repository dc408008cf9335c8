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

MessageResult showMessageBox(const MessageBoxRequest& request) {
  UINT flags = messageBoxFlags(request);
  const HWND owner = GetActiveWindow();
  if (!owner) flags |= MB_TASKMODAL;
  const std::string text = withLineBreaks(request.text);
  const int answer = MessageBoxA(owner, text.c_str(), request.caption.c_str(), flags);
  if (answer == 0) throw Error(systemMessage(GetLastError()));
  return answer == IDOK ? MessageResult::Ok : MessageResult::Cancel;
}

}  // namespace murivane::win32
