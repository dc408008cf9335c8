#include "platform/win32/folder_instance.h"

#include "core/error.h"
#include "platform/win32/folder_identity.h"

namespace murivane::win32 {
namespace {

// How long a later start waits for the first one's window: the first makes it right after
// the named object, so this covers only a start on a very busy machine.
constexpr int kWindowWaitMs = 10000;
constexpr int kWindowPollMs = 50;

HWND firstProgramWindow(const std::string& identity) {
  for (int waited = 0;; waited += kWindowPollMs) {
    if (HWND window = FindWindowA(FolderInstance::kClassName, identity.c_str())) return window;
    if (waited >= kWindowWaitMs) return nullptr;
    Sleep(kWindowPollMs);
  }
}

// "Local\": the user's own session, where the program's windows are.
std::string objectName(const std::string& identity) {
  return "Local\\Murivane-" + identity;
}

}  // namespace

std::unique_ptr<FolderInstance> FolderInstance::claim(const std::wstring& folder) {
  std::string identity = folderIdentity(folder);
  // A folder that cannot be opened has no identity to share; it is served alone.
  if (identity.empty()) identity = "unknown-" + std::to_string(GetCurrentProcessId());
  HANDLE object = CreateMutexA(nullptr, FALSE, objectName(identity).c_str());
  if (!object) throw Error(systemMessage(GetLastError()));
  if (GetLastError() != ERROR_ALREADY_EXISTS)
    return std::unique_ptr<FolderInstance>(new FolderInstance(object, identity));
  CloseHandle(object);
  if (HWND first = firstProgramWindow(identity)) {
    // The first program comes to the front only with the leave of the one the user started.
    DWORD process = 0;
    GetWindowThreadProcessId(first, &process);
    AllowSetForegroundWindow(process);
    PostMessageA(first, kRequestMessage, 0, 0);
  }
  return nullptr;
}

bool FolderInstance::tell(const std::wstring& folder, InstanceCommand command) {
  const std::string identity = folderIdentity(folder);
  if (identity.empty()) return false;
  // The object tells whether a program serves the folder, without making one.
  HANDLE object = OpenMutexA(SYNCHRONIZE, FALSE, objectName(identity).c_str());
  if (!object) return false;
  CloseHandle(object);
  HWND first = firstProgramWindow(identity);
  return first && PostMessageA(first, kRequestMessage, static_cast<WPARAM>(command), 0);
}

FolderInstance::FolderInstance(HANDLE object, const std::string& identity)
    : object_(object, &CloseHandle) {
  registerClass(kClassName, 0);
  // A top-level window, not a message-only one, so that a later start's FindWindow sees it.
  window_.reset(
      createWindow(this, kClassName, identity.c_str(), WS_POPUP, 0, {0, 0, 0, 0}, nullptr));
}

LRESULT FolderInstance::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRequestMessage) {
    // Any program of the session can send it: only the values known are acted on.
    if (wParam == 0) {
      if (onShowRequest) onShowRequest();
    } else if (const auto command = instanceCommandFromCode(static_cast<long>(wParam))) {
      if (onCommand) onCommand(*command);
    }
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
