/*
 * Runs askSway() against a fake sway: a Unix socket named in $SWAYSOCK, served by a thread that
 * takes one request and sends back a prepared answer. ask() turns the callbacks into a plain
 * result by spinning an event loop until one of them runs. The tests cover the request's bytes,
 * malformed or missing answers, a socket that is gone and an asker destroyed before the answer.
 * $SWAYSOCK is shared by the whole process, so two fakes must not live at once.
 */
#include "platform/qt/sway_ipc.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/error.h"

namespace murivane::qt {
namespace {

// A frame as sway sends it: the magic, the payload's length and type in the host's order.
std::string frame(std::uint32_t type, const std::string& payload,
                  std::uint32_t length = UINT32_MAX) {
  // UINT32_MAX means the payload's true size; another value is sent as given, so frame(4, "{}",
  // 100) announces 100 bytes and carries 2.
  const std::uint32_t fields[2] = {length == UINT32_MAX ? std::uint32_t(payload.size()) : length,
                                   type};
  return "i3-ipc" + std::string(reinterpret_cast<const char*>(fields), sizeof fields) + payload;
}

// A command socket at $SWAYSOCK that takes one request and answers it with `answer` (nothing
// when empty, closing the connection), keeping what it was asked.
class FakeSway {
 public:
  explicit FakeSway(std::string answer)
      : path_(std::filesystem::temp_directory_path() /
              ("murivane-sway-ipc-" + std::to_string(getpid()))) {
    // A socket file left by an earlier run under the same process id would make bind fail.
    std::filesystem::remove(path_);
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0)
      throw std::runtime_error("no socket for the test");
    // Set once the socket listens, so a client that reads the variable can connect even before the
    // thread reaches accept.
    setenv("SWAYSOCK", path_.c_str(), 1);
    server_ = std::thread([this, answer = std::move(answer)] {
      const int connection = accept(listener_, nullptr, nullptr);
      char header[14];
      // The header is 14 bytes: 6 of magic, the length at offset 6 and the type at offset 10.
      // MSG_WAITALL gathers them even if they arrive in pieces.
      if (connection < 0 || recv(connection, header, sizeof header, MSG_WAITALL) != 14) return;
      std::uint32_t length;
      std::memcpy(&length, header + 6, sizeof length);
      std::memcpy(&askedType, header + 10, sizeof askedType);
      askedPayload.resize(length);
      if (length) recv(connection, askedPayload.data(), length, MSG_WAITALL);
      // Without MSG_NOSIGNAL, a client that has already hung up would end the test process with
      // SIGPIPE.
      if (!answer.empty()) send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(connection);
    });
  }
  ~FakeSway() {
    // A request that never came (the client failed before) leaves accept waiting.
    shutdown(listener_, SHUT_RDWR);
    server_.join();
    close(listener_);
    std::filesystem::remove(path_);
    unsetenv("SWAYSOCK");
  }
  std::string path() const { return path_; }

  std::uint32_t askedType = 0;
  std::string askedPayload;

 private:
  std::string path_;
  int listener_ = -1;
  std::thread server_;
};

// Asks and waits for the answer or the failure's message.
struct Outcome {
  bool answered = false;
  std::optional<QJsonDocument> reply;
  std::string failure;
};
// Three results are possible: answered with a reply, answered without one (no sway), or not
// answered, with the failure's text. The callbacks have to come from within exec(), since a quit()
// before it has no effect.
Outcome ask(SwayRequest request, const QByteArray& payload = {}) {
  QObject context;
  QEventLoop loop;
  Outcome outcome;
  askSway(
      request, payload, &context,
      [&](std::optional<QJsonDocument> reply) {
        outcome = {true, std::move(reply), {}};
        loop.quit();
      },
      [&](const Error& failure) {
        outcome.failure = failure.what();
        loop.quit();
      });
  loop.exec();
  return outcome;
}

TEST(SwayIpcTest, AsksInSwaysFramingAndReadsTheAnswer) {
  std::uint32_t type;
  std::string payload;
  {
    FakeSway sway(frame(0, R"([{"success":true}])"));
    const Outcome outcome = ask(SwayRequest::RunCommand, "border none");
    ASSERT_TRUE(outcome.reply) << outcome.failure;
    EXPECT_TRUE(outcome.reply->array().at(0).toObject()["success"].toBool());
    // The thread stored both before it sent the answer, so they are complete here; they are copied
    // because the fake ends with the block.
    type = sway.askedType, payload = sway.askedPayload;
  }
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(payload, "border none");
}

TEST(SwayIpcTest, NoSwayIsNoAnswerAndEveryFailureIsNamed) {
  unsetenv("SWAYSOCK");
  const Outcome none = ask(SwayRequest::GetTree);
  EXPECT_TRUE(none.answered && !none.reply);

  struct Case {
    const char* what;
    std::string answer, cause;
  };
  const Case cases[] = {
      {"closed without an answer", "", "closed before its answer"},
      {"another framing", "i3-ipX" + frame(4, "{}").substr(6), "an answer not framed as sway's"},
      {"a length past the bound", frame(4, "{}", 0x7fffffff), "an answer of 2147483647 bytes"},
      {"cut short", frame(4, "{}", 100), "closed before its answer"},
      {"no JSON", frame(4, "{tree"), "an unreadable answer"},
  };
  for (const auto& [what, answer, cause] : cases) {
    // A fresh fake for each case, as one serves a single connection.
    FakeSway sway(answer);
    const Outcome outcome = ask(SwayRequest::GetTree);
    EXPECT_FALSE(outcome.answered) << what;
    // rfind with position 0 tests for a prefix, so the message may go on after the cause.
    EXPECT_EQ(outcome.failure.rfind("sway's command socket " + sway.path() + ": " + cause, 0), 0u)
        << what << ": " << outcome.failure;
  }

  // A socket no sway listens on any more (sway ended, $SWAYSOCK left behind).
  std::string dead;
  { dead = FakeSway("").path(); }
  // The fake's destructor removed the socket file and unset the variable, so the variable is set
  // again to the dead path.
  setenv("SWAYSOCK", dead.c_str(), 1);
  EXPECT_EQ(ask(SwayRequest::GetTree).failure,
            "sway's command socket " + dead + ": no such socket");
  unsetenv("SWAYSOCK");
}

// A request whose asker is gone is dropped, its callbacks unrun.
TEST(SwayIpcTest, NothingRunsForAnAskerThatIsGone) {
  FakeSway sway(frame(4, "{}"));
  bool ran = false;
  {
    QObject context;
    askSway(
        SwayRequest::GetTree, {}, &context, [&](auto) { ran = true; }, [&](auto&) { ran = true; });
  }
  // The context is already gone when the loop first runs; 300 ms give the answer time to arrive
  // and a wrong callback time to show.
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace murivane::qt
