#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/host/child_process.h"

namespace murivane::testing {

// A private X server (Xvfb, or Xephyr on the display its environment names) on a free
// display, which it picks itself; ended with the object. Construction throws when it does
// not accept connections within ten seconds.
class XServer {
 public:
  // `command`: the server and its options, e.g. {"Xvfb", "-screen", "0", "800x600x24"}.
  explicit XServer(std::vector<std::string> command, const ChildOptions& options = {});

  // ":N"
  const std::string& display() const { return display_; }
  pid_t pid() const { return process_->pid(); }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string display_;
};

}  // namespace murivane::testing
