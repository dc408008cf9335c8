/*
 * Starts programs for the tests with posix_spawnp and collects their exit status by polling
 * waitpid. After a successful start, pid_ stays non-negative until waitForExit reaps the child,
 * which tells running() and stop() whether there is still a process to ask about or signal.
 * runToEnd and outputOf wait up to 30 seconds, and the destructor then stops a child that is still
 * running.
 */
#include "platform/qt/tests/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace murivane::qt::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& overrides,
                           const std::string& folder, const std::string& outputFile,
                           const std::string& errorFile) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // Split at the first equals sign, so a value may contain more of them: A=b=c gives A the value
    // b=c.
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : overrides) {
    if (value.empty())
      variables.erase(name);
    else
      variables[name] = value;
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : variables) envText.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  // Pointers are taken only once envText is complete, because a push_back that reallocates would
  // leave earlier ones dangling.
  for (auto& text : envText) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = argv;
  for (auto& text : argText) args.push_back(text.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  constexpr int kAppend = O_WRONLY | O_CREAT | O_APPEND;
  if (!outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), kAppend, 0600);
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), kAppend, 0600);
  const int result = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess() {
  stop();
}

int ChildProcess::waitForExit(int ms) {
  // A reaped pid may be reused by the system, so later calls answer from the saved status.
  if (pid_ < 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The body runs before the deadline is tested, so waiting 0 ms still polls once, as running()
  // needs.
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // A death by signal is reported the way shells do it: SIGKILL, 9, gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  return -1;
}

bool ChildProcess::running() {
  return pid_ >= 0 && waitForExit(0) < 0;
}

void ChildProcess::stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  if (waitForExit(1000) >= 0) return;
  kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, but the child must still be waited for or it stays a zombie.
  waitForExit(5000);
}

int runToEnd(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& overrides) {
  ChildProcess child(argv, overrides);
  return child.waitForExit(30000);
}

std::optional<std::string> outputOf(const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& overrides,
                                    std::string* errors) {
  char outputName[] = "/tmp/murivane-tool-output-XXXXXX";
  char errorName[] = "/tmp/murivane-tool-errors-XXXXXX";
  const int outputFd = mkstemp(outputName);
  const int errorFd = mkstemp(errorName);
  // Only the names are needed from here on: the child opens the files itself.
  if (outputFd >= 0) close(outputFd);
  if (errorFd >= 0) close(errorFd);
  int status = -1;
  if (outputFd >= 0 && errorFd >= 0) {
    // The child's scope closes before the files are read, so one that timed out has been stopped
    // by then.
    ChildProcess child(argv, overrides, {}, outputName, errorName);
    status = child.waitForExit(30000);
  }
  auto text = [](const char* name) {
    std::ostringstream content;
    content << std::ifstream(name).rdbuf();
    std::remove(name);
    return content.str();
  };
  std::string output = text(outputName), failure = text(errorName);
  // A timeout or a missing temporary file leaves status at -1 and so counts as failure too.
  if (status == 0) return output;
  if (errors) *errors = argv[0] + " exit status " + std::to_string(status) + ": " + failure;
  return std::nullopt;
}

}  // namespace murivane::qt::testing
