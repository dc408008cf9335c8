#pragma once

#include "platform/platform.h"

namespace murivane {

// The entry block: names the application, creates the three windows and runs the message loop
// until the main window has closed. Every backend's main() calls this, in the folder to work
// in. Where another instance serves that folder, it hands over to it and returns 0 at once.
int runProgram(Platform& platform);

}  // namespace murivane
