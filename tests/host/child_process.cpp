/*
 * Starts programs with posix_spawnp, talks to piped ones in lines, and reaps them. The constructor
 * sets pid_, and waitForExit() alone collects the child: it clears pid_ and keeps the status, so
 * running(), stop() and the destructor all work through it. runToEnd() and outputOf() each wrap
 * one child, whose destructor stops it when the wait ran out.
 */
#include "tests/host/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace murivane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The reset to -1 makes a second close, or one of a descriptor never opened, do nothing.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The test's environment (where inherited) with the overrides applied, as "NAME=value" texts.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& overrides,
                                         bool inherit) {
  // Keyed by name, so that an override replaces the inherited value instead of adding a second
  // entry.
  std::map<std::string, std::string> variables;
  for (char** entry = environ; inherit && *entry; ++entry) {
    const std::string text = *entry;
    // Split at the first sign only: "A=b=c" is A with the value "b=c".
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : overrides) {
    if (value.empty())
      variables.erase(name);
    else
      variables[name] = value;
  }
  std::vector<std::string> texts;
  for (const auto& [name, value] : variables) texts.push_back(name + "=" + value);
  return texts;
}

// The result points into `texts`, which must outlive it unchanged; the closing null marks the end
// of the array.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  // Close-on-exec keeps these descriptors out of the child. If it held the write end of its own
  // input, it would never see that input end.
  if (options.piped && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0))
    throw std::runtime_error("no pipe for " + argv.at(0));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  constexpr int kAppend = O_WRONLY | O_CREAT | O_APPEND;
  if (!options.outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(), kAppend,
                                     0600);
  if (!options.errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorFile.c_str(), kAppend,
                                     0600);
  if (options.piped) {
    // The copies dup2 makes stay open across exec. Actions run in the order added, so on a piped
    // child the pipe takes standard output over from outputFile.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  }
  std::vector<std::string> argText = argv, envText = environmentWith(options.environment,
                                                                     options.inheritEnvironment);
  std::vector<char*> args = pointers(argText), envp = pointers(envText);
  const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the child's ends closed here, read() in request() reports the end of the file once the
  // child is gone.
  if (options.piped) {
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
  }
  // The destructor does not run when a constructor throws, so the pipe ends are closed here.
  if (failed) {
    pid_ = -1;
    closeFd(input_);
    closeFd(output_);
    throw std::runtime_error("cannot start " + argv.at(0) + " (is it installed?)");
  }
}

ChildProcess::~ChildProcess() {
  // Closing its input first lets a piped child see the end of file before stop() signals it.
  closeFd(input_);
  closeFd(output_);
  stop();
}

std::string ChildProcess::request(const std::string& line, int ms) {
  const std::string sent = line + "\n";
  if (input_ < 0 || write(input_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()))
    throw std::runtime_error("the process takes no more input: " + line);
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Bytes past the line end stay in pending_: of "a\nb\n" this call returns "a" and the next one
    // starts with "b".
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      // A wine console program ends its lines with CR LF.
      std::string answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      return answer;
    }
    // Worked out anew each round, so an answer arriving in pieces cannot stretch the wait beyond
    // `ms`.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{output_, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0)
      throw std::runtime_error("no answer to: " + line);
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) throw std::runtime_error("the process ended before answering: " + line);
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

int ChildProcess::waitForExit(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // Once the child is collected the loop is skipped, and later calls return the same status.
  while (pid_ >= 0) {
    int status = 0;
    rusage usage{};
    // wait4 returns 0 while the child runs, and its usage covers this child alone.
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      pid_ = -1;
      // A child ended by SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      peakKiB_ = usage.ru_maxrss;
    } else if (Clock::now() >= deadline) {
      // Checked after wait4, so even `ms` of 0 looks once.
      return -1;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return status_;
}

bool ChildProcess::running() {
  // A collected status is never negative, so -1 can only mean that it still runs.
  return waitForExit(0) < 0;
}

void ChildProcess::stop(int ms) {
  // Needed as a guard too: kill() with pid -1 would signal every process it may reach.
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  if (waitForExit(ms) >= 0) return;
  kill(pid_, SIGKILL);
  // Collects the killed child, so that no zombie stays.
  waitForExit(5000);
}

int runToEnd(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& environment, int ms) {
  ChildProcess tool(argv, {.environment = environment});
  return tool.waitForExit(ms);
}

std::optional<std::string> outputOf(const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& environment,
                                    std::string* errors) {
  char outputName[] = "/tmp/murivane-tool-output-XXXXXX";
  char errorName[] = "/tmp/murivane-tool-errors-XXXXXX";
  const int outputFd = mkstemp(outputName);
  const int errorFd = mkstemp(errorName);
  // Only the names are needed, since the child opens the files itself.
  if (outputFd >= 0) close(outputFd);
  if (errorFd >= 0) close(errorFd);
  int status = -1;
  if (outputFd >= 0 && errorFd >= 0) {
    // The inner block ends the child before its files are read and removed.
    ChildProcess tool(
        argv, {.environment = environment, .outputFile = outputName, .errorFile = errorName});
    status = tool.waitForExit(30000);
  }
  auto text = [](const char* name) {
    std::ostringstream content;
    content << std::ifstream(name).rdbuf();
    std::remove(name);
    return content.str();
  };
  // Both are read whatever the status, because text() also deletes the file.
  std::string output = text(outputName), failure = text(errorName);
  if (status == 0) return output;
  if (errors) *errors = argv[0] + " exit status " + std::to_string(status) + ": " + failure;
  return std::nullopt;
}

}  // namespace murivane::testing
