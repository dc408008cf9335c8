#pragma once

#include <string>
#include <vector>

namespace murivane::qt {

// Runs a desktop tool with an argument vector (never through a shell) and returns what it
// wrote to standard output. Throws Error "Cannot set the wallpaper: ..." naming the tool when
// it cannot be started, does not finish in time, or fails.
std::string runTool(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace murivane::qt
