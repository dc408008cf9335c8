#include <windows.h>

#include <exception>

#include "app/program.h"
#include "platform/win32/message_target.h"
#include "platform/win32/win32_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    murivane::win32::Win32Platform platform;
    return murivane::runProgram(platform);
  } catch (const std::exception& failure) {
    // Only a failure to make the windows at all comes here; it ends the program.
    murivane::win32::reportUncaught(&failure);
  }
  return 1;
}
