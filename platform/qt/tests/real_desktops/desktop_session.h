#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/child_process.h"

namespace murivane::qt::testing {

// The processes are the tests' common ones.
using murivane::testing::ChildOptions;
using murivane::testing::ChildProcess;
using murivane::testing::outputOf;
using murivane::testing::runToEnd;

// One user's private desktop session: its own HOME, XDG folders, runtime folder and D-Bus
// session bus, the components it runs and the account they run under. Desktops that refuse
// root run under an unprivileged account, created when missing, while the tests run as root.
// Ending the session ends every process it started, newest first, then what its bus started.
class DesktopSession {
 public:
  explicit DesktopSession(bool unprivileged);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // A path inside the session's folder.
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  std::string runtimeFolder() const { return path("run"); }
  // Where the tests keep the pictures the program works on.
  std::string picturesFolder() const { return path("pictures"); }
  // What every component and the program get on top of the tests' own environment.
  const std::map<std::string, std::string>& environment() const { return environment_; }
  void setVariable(const std::string& name, const std::string& value);
  // Starts a private system bus of the session's own, open to it, for desktops that look
  // for system services there and must not reach the machine's.
  void startSystemBus();

  // Starts a component under the session's account in `folder` (the session's when empty),
  // its output logged under the name, with `extra` on top of the session's variables.
  ChildProcess& start(const std::string& name, const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& extra = {},
                      const std::string& folder = {});
  // Runs a tool of the session under its account; its standard output, or nullopt.
  std::optional<std::string> run(const std::vector<std::string>& argv,
                                 std::string* errors = nullptr);
  // Hands a file or a folder tree made by the tests to the session's account.
  void handOver(const std::string& file);
  // Whether a name on the session bus has an owner.
  bool busNameOwned(const std::string& name);
  // The last lines of every component's log, for a failure's message.
  std::string logs() const;

 private:
  std::vector<std::string> asAccount(const std::vector<std::string>& argv) const;
  void endBusClients();

  std::string folder_;
  std::optional<uid_t> uid_;
  std::optional<gid_t> gid_;
  std::map<std::string, std::string> environment_;
  std::unique_ptr<ChildProcess> bus_;
  std::vector<std::pair<std::string, std::unique_ptr<ChildProcess>>> components_;
};

// A whole file's bytes (a /proc file, a log), empty when it cannot be read.
std::string fileText(const std::string& name);
// The parts of a /proc cmdline or environ file.
std::vector<std::string> nulSeparated(const std::string& text);

}  // namespace murivane::qt::testing
