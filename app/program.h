#pragma once

#include "platform/platform.h"

namespace murivane {

// The entry block: names the application, creates the three windows and runs the message loop
// until the main window has closed. Every backend's main() calls this.
int runProgram(Platform& platform);

}  // namespace murivane
