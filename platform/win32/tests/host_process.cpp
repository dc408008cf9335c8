/*
 * Starts a program, with pipes on its standard input and output if asked, and follows it until it
 * has been reaped. pid_ stays set only until waitpid has collected the process; waitForExit then
 * clears it and keeps the status, so stop and the destructor send no signal to an id the system
 * may have given away again. request goes through the two pipes and keeps in pending_ whatever it
 * read beyond the answered line.
 */
#include "platform/win32/tests/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace murivane::win32::testing {
namespace {

using Clock = std::chrono::steady_clock;

void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

HostProcess::HostProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                         bool piped) {
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  // O_CLOEXEC keeps the test's own pipe ends out of the child, while the dup2 copies made below
  // lose the flag and stay open in it.
  if (piped && (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0))
    throw std::runtime_error("no pipe for " + argv.at(0));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (piped) {
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  }
  std::vector<std::string> text = argv;
  std::vector<char*> args;
  for (std::string& arg : text) args.push_back(arg.data());
  args.push_back(nullptr);
  const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here even after a failed start; as long as this process held
  // fromChild[1], read would not report the end of output.
  if (piped) {
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
  }
  if (failed) {
    pid_ = -1;
    closeFd(input_);
    closeFd(output_);
    throw std::runtime_error("cannot start " + argv[0] + " (is it installed?)");
  }
}

HostProcess::~HostProcess() {
  closeFd(input_);
  closeFd(output_);
  stop();
}

std::string HostProcess::request(const std::string& line, int ms) {
  const std::string sent = line + "\n";
  if (input_ < 0 || write(input_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size()))
    throw std::runtime_error("the process takes no more input: " + line);
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    // Looked for before polling, since one read may have brought several lines: "a\nb\n" answers
    // this request with "a" and leaves "b\n" for the next.
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      // A wine console program ends its lines with CR LF.
      std::string answer = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      return answer;
    }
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

int HostProcess::waitForExit(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (pid_ >= 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // A signal's end counts from 128, so SIGKILL (9) gives 137; -1 is thus left to mean "still
      // running".
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (Clock::now() >= deadline) {
      return -1;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return status_;
}

void HostProcess::stop(int ms) {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  if (waitForExit(ms) >= 0) return;
  kill(pid_, SIGKILL);
  waitForExit(5000);
}

int runTool(const std::vector<std::string>& argv, int ms) {
  // The exit code is taken before the destructor stops a tool that overran its time.
  HostProcess tool(argv);
  return tool.waitForExit(ms);
}

}  // namespace murivane::win32::testing
