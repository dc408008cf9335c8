#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace murivane::testing {

// How a child process starts: every field may stay empty.
struct ChildOptions {
  // Variables that replace or extend the test's environment; an empty value removes one.
  std::map<std::string, std::string> environment;
  // False: `environment` alone, nothing of the test's (a measurement alike for every program).
  bool inheritEnvironment = true;
  // Where it starts; the test's own folder when empty.
  std::string folder;
  // Files its standard output and standard error are appended to, when named.
  std::string outputFile, errorFile;
  // It talks in lines on its standard input and output (request()).
  bool piped = false;
};

// A process the tests start (an argument vector, no shell) and end again by its own pid.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The pid while it runs, -1 once it has ended.
  pid_t pid() const { return pid_; }
  // Writes one line to a piped child and returns the line it answers within `ms`; throws
  // when none comes.
  std::string request(const std::string& line, int ms);
  // Waits up to `ms` for the end; the exit status (128 + the signal for one that ended by a
  // signal), or -1 while it still runs.
  int waitForExit(int ms);
  bool running();
  // SIGTERM, then SIGKILL when it has not ended within `ms`.
  void stop(int ms = 2000);
  // Its largest resident set in KiB, once it has ended.
  long peakKiB() const { return peakKiB_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  long peakKiB_ = 0;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;
};

// Runs a tool to its end within `ms`; its exit status, or -1 when it had to be stopped.
int runToEnd(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& environment = {}, int ms = 60000);
// Runs a tool to its end and returns what it wrote to standard output, or nullopt when it
// failed; what it wrote to standard error goes with the failure's text into `errors`.
std::optional<std::string> outputOf(const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& environment = {},
                                    std::string* errors = nullptr);

}  // namespace murivane::testing
