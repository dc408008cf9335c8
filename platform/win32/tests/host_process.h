#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace murivane::win32::testing {

// A Linux process the wine tiers start (an argument vector, no shell), with the test process's
// environment, and end again by its own id. A piped one talks in lines on its standard input
// and output.
class HostProcess {
 public:
  HostProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder = {},
              bool piped = false);
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // Writes one line and returns the line answered within `ms`; throws when none comes.
  std::string request(const std::string& line, int ms);
  // Waits up to `ms` for the end; the exit status, or -1 while it still runs.
  int waitForExit(int ms);
  // SIGTERM, then SIGKILL when it has not ended within `ms`.
  void stop(int ms = 2000);

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
};

// Runs a tool to its end within `ms`; its exit status, or -1 when it had to be stopped.
int runTool(const std::vector<std::string>& argv, int ms = 60000);

}  // namespace murivane::win32::testing
