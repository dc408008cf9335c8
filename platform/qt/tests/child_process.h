#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace murivane::qt::testing {

// A process the tests start (argument vector, no shell) and end again by its own pid.
class ChildProcess {
 public:
  // Variables in `overrides` replace or extend the test's environment; an empty value removes
  // the variable. The child starts in `folder` when one is given; its standard output and
  // standard error are appended to the files named, when named.
  ChildProcess(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& overrides = {},
               const std::string& folder = {}, const std::string& outputFile = {},
               const std::string& errorFile = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Waits up to `ms` for the process to end; its exit status, or -1 while it still runs.
  int waitForExit(int ms);
  bool running();
  // SIGTERM, then SIGKILL if it has not ended within a second.
  void stop();

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// Runs a tool to its end and returns its exit status.
int runToEnd(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& overrides = {});
// Runs a tool to its end and returns what it wrote to standard output, or nullopt when it
// failed; what it wrote to standard error goes with the failure's text into `errors`.
std::optional<std::string> outputOf(const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& overrides = {},
                                    std::string* errors = nullptr);

}  // namespace murivane::qt::testing
