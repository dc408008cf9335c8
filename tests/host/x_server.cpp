#include "tests/host/x_server.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace murivane::testing {
namespace {

// Reads the display number the server writes to the pipe once it accepts connections.
std::string readDisplayNumber(int fd, int ms, const std::string& server) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  throw std::runtime_error(server +
                           " did not start (are the xvfb and xserver-xephyr packages installed?)");
}

}  // namespace

XServer::XServer(std::vector<std::string> command, const ChildOptions& options) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe for " + command.at(0));
  try {
    // No TCP: the tests' servers are for this machine's processes alone.
    command.insert(command.begin() + 1,
                   {"-displayfd", std::to_string(pipeFds[1]), "-nolisten", "tcp"});
    process_ = std::make_unique<ChildProcess>(command, options);
    display_ = ":" + readDisplayNumber(pipeFds[0], 10000, command[0]);
  } catch (...) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    throw;
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace murivane::testing
