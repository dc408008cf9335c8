/*
 * Builds a throwaway session under /tmp and drives it through child processes. The constructor
 * settles the account, the folders and the variables, in that order, before it starts the session
 * bus with them; later components and tools get the same variables and pass through the same
 * account switch. Files made after construction still belong to the tests until they are handed
 * over. Teardown finds stray processes by the runtime folder in their environment, so that
 * variable must keep its value for the session's whole life.
 */
#include "platform/qt/tests/real_desktops/desktop_session.h"

#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAccount = "murivane-desktop";

// The returned record is getpwnam's static storage, which the next lookup may overwrite, so the
// caller copies the ids out at once.
passwd* unprivilegedAccount() {
  if (passwd* account = getpwnam(kAccount)) return account;
  // Another test process may create it at the same moment: what counts is that it exists.
  runToEnd({"useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
            "--shell", "/usr/sbin/nologin", kAccount});
  if (passwd* account = getpwnam(kAccount)) return account;
  throw std::runtime_error(std::string("cannot create the unprivileged account ") + kAccount);
}

// The processes whose environment names `variable`: everything a session started, however
// it was started (forked by a component, activated by the bus).
std::vector<pid_t> processesWith(const std::string& variable) {
  std::vector<pid_t> found;
  const pid_t self = getpid();
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (pid == self) continue;
    // The process name in stat stands in parentheses and may itself contain ") ", so the last one
    // is searched: in "42 (a) b) S 1" the state is the S. A zombie has already ended and only
    // waits to be reaped, so it is not counted.
    const std::string stat = fileText(entry.path() / "stat");
    const auto state = stat.rfind(") ");
    if (state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0) continue;
    const auto environment = nulSeparated(fileText(entry.path() / "environ"));
    // The whole entry must match, name and value. A process that ended meanwhile, or whose
    // environment cannot be read, gives no entries and is passed over.
    if (std::find(environment.begin(), environment.end(), variable) != environment.end())
      found.push_back(pid);
  }
  return found;
}

}  // namespace

std::string fileText(const std::string& name) {
  // Read to the end as a stream, because /proc files report a size of zero. A file that did not
  // open inserts nothing, which leaves the text empty.
  std::ostringstream text;
  text << std::ifstream(name, std::ios::binary).rdbuf();
  return text.str();
}

std::vector<std::string> nulSeparated(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    // Without a further NUL the part runs to the end of the text. "A=1\0B=2\0" and "A=1\0B=2" both
    // give two parts, as the loop stops once start reaches or passes the size; two NULs in a row
    // give an empty part.
    const std::size_t end = std::min(text.find('\0', start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

DesktopSession::DesktopSession(bool unprivileged) {
  // When the tests are not root, uid_ stays empty: commands then run as the tests' own user and
  // handOver does nothing.
  if (unprivileged && geteuid() == 0) {
    const passwd* account = unprivilegedAccount();
    uid_ = account->pw_uid;
    gid_ = account->pw_gid;
    environment_["USER"] = environment_["LOGNAME"] = kAccount;
  }
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char name[] = "/tmp/murivane-session-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("cannot make a session folder");
  folder_ = name;
  chmod(folder_.c_str(), 0755);
  for (const char* part : {"home", "config", "data", "cache", "state", "run", "logs"})
    fs::create_directories(path(part));
  // The XDG rules want the runtime folder closed to everyone but its owner.
  chmod(runtimeFolder().c_str(), 0700);
  handOver(folder_);

  environment_["HOME"] = path("home");
  environment_["XDG_CONFIG_HOME"] = path("config");
  environment_["XDG_DATA_HOME"] = path("data");
  environment_["XDG_CACHE_HOME"] = path("cache");
  environment_["XDG_STATE_HOME"] = path("state");
  environment_["XDG_RUNTIME_DIR"] = runtimeFolder();
  environment_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + path("run/bus");
  // No accessibility bus, no virtual file system daemons: nothing the tests look at.
  environment_["NO_AT_BRIDGE"] = "1";
  environment_["GIO_USE_VFS"] = "local";
  environment_["GIO_USE_VOLUME_MONITOR"] = "unix";
  environment_["ASAN_OPTIONS"] = "detect_leaks=0";
  // The session's variables are laid over the tests' own, so leaving these out would let the
  // values of the surrounding desktop through.
  for (const char* inherited :
       {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
        "XDG_SESSION_TYPE", "SESSION_MANAGER", "XAUTHORITY", "QT_QPA_PLATFORM"})
    environment_[inherited] = "";

  // Kept outside components_ so that it can end last. With --nofork the process started here
  // remains the daemon, and its pid tells it from the strays in the destructor.
  bus_ = std::make_unique<ChildProcess>(
      asAccount({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                 "--address=unix:path=" + path("run/bus")}),
      ChildOptions{.environment = environment_,
                   .folder = folder_,
                   .outputFile = path("logs/dbus.log"),
                   .errorFile = path("logs/dbus.log")});
  if (!waitFor([&] { return fs::exists(path("run/bus")); }, 10000))
    throw std::runtime_error("the session bus did not start");
}

DesktopSession::~DesktopSession() {
  while (!components_.empty()) components_.pop_back();
  // What the components forked or the bus activated carries the session's runtime folder.
  const std::string marker = "XDG_RUNTIME_DIR=" + runtimeFolder();
  // SIGTERM first, then SIGKILL for what is still there after three seconds. The bus carries the
  // marker too, so one remaining process means that only the bus is left.
  for (int signal : {SIGTERM, SIGKILL}) {
    for (pid_t pid : processesWith(marker))
      if (!bus_ || pid != bus_->pid()) kill(pid, signal);
    if (waitFor([&] { return processesWith(marker).size() <= (bus_ ? 1u : 0u); }, 3000)) break;
  }
  bus_.reset();
  // With an error code, a folder that cannot be removed does not throw out of the destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

// Components already running keep their old environment, so a variable must be set before the
// component that needs it starts.
void DesktopSession::setVariable(const std::string& name, const std::string& value) {
  environment_[name] = value;
  // What the bus starts on demand sees it too, as in a desktop's own session start-up.
  std::string failure;
  if (!run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
            "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.UpdateActivationEnvironment",
            "{'" + name + "': '" + value + "'}"},
           &failure))
    throw std::runtime_error("cannot pass " + name + " to the session bus: " + failure);
}

void DesktopSession::startSystemBus() {
  const std::string socket = path("run/system_bus");
  // The temporary stream closes at the end of this statement, so the configuration is complete on
  // disk before the daemon reads it.
  std::ofstream(path("system-bus.conf"))
      << "<busconfig>\n"
         "  <type>system</type>\n"
         "  <listen>unix:path="
      << socket
      << "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow receive_sender=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
  handOver(path("system-bus.conf"));
  start("system-bus",
        {"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + path("system-bus.conf")});
  if (!waitFor([&] { return fs::exists(socket); }, 10000))
    throw std::runtime_error("the private system bus did not start");
  setVariable("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socket);
}

// An entry in `extra` wins over the session's variable of the same name. The returned reference
// stays valid as more components start, since the vector holds pointers, and ends with the
// session.
ChildProcess& DesktopSession::start(const std::string& name, const std::vector<std::string>& argv,
                                    const std::map<std::string, std::string>& extra,
                                    const std::string& folder) {
  std::map<std::string, std::string> variables = environment_;
  for (const auto& [variable, value] : extra) variables[variable] = value;
  const std::string log = path("logs/" + name + ".log");
  components_.emplace_back(
      name, std::make_unique<ChildProcess>(asAccount(argv),
                                           ChildOptions{.environment = variables,
                                                        .folder = folder.empty() ? folder_ : folder,
                                                        .outputFile = log,
                                                        .errorFile = log}));
  return *components_.back().second;
}

std::optional<std::string> DesktopSession::run(const std::vector<std::string>& argv,
                                               std::string* errors) {
  return outputOf(asAccount(argv), environment_, errors);
}

void DesktopSession::handOver(const std::string& file) {
  if (!uid_) return;
  // lchown changes a symbolic link itself, so a linked program outside the session keeps its
  // owner.
  lchown(file.c_str(), *uid_, *gid_);
  if (!fs::is_directory(file)) return;
  for (const auto& entry : fs::recursive_directory_iterator(file))
    lchown(entry.path().c_str(), *uid_, *gid_);
}

bool DesktopSession::busNameOwned(const std::string& name) {
  const auto reply =
      run({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
           "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name});
  // gdbus prints the reply as a tuple, "(true,)". A failed call counts as not owned, so callers
  // can simply poll.
  return reply && reply->find("true") != std::string::npos;
}

std::string DesktopSession::logs() const {
  constexpr std::size_t kTail = 1500;
  std::string text;
  for (const auto& entry : fs::directory_iterator(path("logs"))) {
    const std::string content = fileText(entry.path());
    if (content.empty()) continue;
    // A log of 2000 bytes is cut to start at byte 500; one of 400 is given whole.
    text += "--- " + entry.path().filename().string() + " (end)\n" +
            content.substr(content.size() > kTail ? content.size() - kTail : 0) + "\n";
  }
  return text;
}

std::vector<std::string> DesktopSession::asAccount(const std::vector<std::string>& argv) const {
  if (!uid_) return argv;
  // setpriv replaces itself with the command, so the child's pid is the command's own. The "--"
  // keeps the command's options from being read as setpriv's.
  std::vector<std::string> command{"setpriv", "--reuid=" + std::to_string(*uid_),
                                   "--regid=" + std::to_string(*gid_), "--clear-groups", "--"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

}  // namespace murivane::qt::testing
