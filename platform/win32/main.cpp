#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/win32/command_line_arguments.h"
#include "platform/win32/folder_instance.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message_target.h"
#include "platform/win32/win32_platform.h"

namespace {

// The program has no console: the command line's answers are message boxes, captioned as
// all of its boxes are.
void showInBox(const std::string& text, bool isError) {
  std::string shown = text;
  while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
  murivane::win32::showMessageBox(
      {"Murivane V1", shown, isError ? murivane::MessageIcon::Error : murivane::MessageIcon::None});
}

bool enterFolder(const std::string& folder) {
  return SetCurrentDirectoryA(folder.c_str()) != 0;
}

std::wstring currentFolderW() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

std::string currentFolderA() {
  std::string folder(GetCurrentDirectoryA(0, nullptr), '\0');
  folder.resize(GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

bool tellInstance(murivane::InstanceCommand command) {
  return murivane::win32::FolderInstance::tell(currentFolderW(), command);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    // Answered before any window of the program or file of the folder.
    const std::vector<std::string> arguments = murivane::win32::commandLineArguments();
    const murivane::CommandLineHost host{.show = showInBox,
                                         .enterFolder = enterFolder,
                                         .tellInstance = tellInstance,
                                         .currentFolder = currentFolderA};
    if (const auto exitCode =
            murivane::handleCommandLine(arguments, murivane::CommandLineStyle::Windows, host))
      return *exitCode;
    murivane::win32::Win32Platform platform;
    return murivane::runProgram(platform);
  } catch (const std::exception& failure) {
    // Only a failure to make the windows at all comes here; it ends the program.
    murivane::win32::reportUncaught(&failure);
  }
  return 1;
}
