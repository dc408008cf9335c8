#include "platform/qt/sway_ipc.h"

#include <QLocalSocket>
#include <QTimer>
#include <cstring>
#include <string>

namespace murivane::qt {
namespace {

// sway answers from its own event loop at once; a compositor that does not is a desktop that
// has stopped anyway.
constexpr int kAnswerTimeoutMs = 1000;
// A whole tree of a large desktop is a few hundred kilobytes.
constexpr quint32 kLargestReply = 16u << 20;
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr int kHeaderSize = sizeof kMagic + 2 * sizeof(quint32);

// The usual causes in the user's words, Qt's own text for the others.
std::string connectionFailure(const QLocalSocket& socket) {
  switch (socket.error()) {
    case QLocalSocket::ServerNotFoundError:
      return "no such socket";
    case QLocalSocket::ConnectionRefusedError:
      return "nothing listens on it";
    case QLocalSocket::SocketAccessError:
      return "permission denied";
    case QLocalSocket::PeerClosedError:
      return "closed before its answer";
    default:
      return socket.errorString().toStdString();
  }
}

// One request on a connection of its own. Each message is the magic, the payload's length and
// the request's type in the host's byte order, then the payload; the reply is framed the same
// way.
class Question : public QObject {
 public:
  Question(QByteArray path, QByteArray message, QObject* context,
           std::function<void(std::optional<QJsonDocument>)> answered,
           std::function<void(const Error&)> failed)
      : QObject(context),
        path_(std::move(path)),
        answered_(std::move(answered)),
        failed_(std::move(failed)) {
    connect(&socket_, &QLocalSocket::connected, this, [this, message] { socket_.write(message); });
    connect(&socket_, &QLocalSocket::readyRead, this, [this] { read(); });
    connect(&socket_, &QLocalSocket::errorOccurred, this, [this] {
      read();
      fail(connectionFailure(socket_));
    });
    connect(&socket_, &QLocalSocket::disconnected, this, [this] {
      read();
      fail("closed before its answer");
    });
    bound_.setSingleShot(true);
    connect(&bound_, &QTimer::timeout, this, [this] { fail("no answer in time"); });
    bound_.start(kAnswerTimeoutMs);
    // Started from the event loop: a socket that is not there fails while it connects.
    QMetaObject::invokeMethod(
        this, [this] { socket_.connectToServer(QString::fromLocal8Bit(path_)); },
        Qt::QueuedConnection);
  }

  // A question dropped with its context: the socket's closing is no failure to report.
  ~Question() override { socket_.disconnect(this); }

 private:
  void read() {
    if (done_) return;
    received_ += socket_.readAll();
    if (received_.size() < kHeaderSize) return;
    if (std::memcmp(received_.constData(), kMagic, sizeof kMagic) != 0)
      return fail("an answer not framed as sway's");
    quint32 length;
    std::memcpy(&length, received_.constData() + sizeof kMagic, sizeof length);
    if (length > kLargestReply) return fail("an answer of " + std::to_string(length) + " bytes");
    if (received_.size() < kHeaderSize + qsizetype(length)) return;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(received_.mid(kHeaderSize, length), &error);
    if (document.isNull())
      return fail("an unreadable answer: " + error.errorString().toStdString());
    finish([answered = answered_, document] { answered(document); });
  }
  void fail(const std::string& cause) {
    if (done_) return;
    finish([failed = failed_, error = Error("sway's command socket " + path_.toStdString() + ": " +
                                            cause)] { failed(error); });
  }
  // The callback runs from the event loop, with the context (the parent) alive then.
  void finish(std::function<void()> callback) {
    done_ = true;
    bound_.stop();
    socket_.abort();
    QMetaObject::invokeMethod(parent(), std::move(callback), Qt::QueuedConnection);
    deleteLater();
  }

  QByteArray path_;
  std::function<void(std::optional<QJsonDocument>)> answered_;
  std::function<void(const Error&)> failed_;
  QLocalSocket socket_;
  QTimer bound_;
  QByteArray received_;
  bool done_ = false;
};

}  // namespace

void askSway(SwayRequest request, const QByteArray& payload, QObject* context,
             std::function<void(std::optional<QJsonDocument>)> answered,
             std::function<void(const Error&)> failed) {
  const QByteArray path = qgetenv("SWAYSOCK");
  if (path.isEmpty()) {
    QMetaObject::invokeMethod(
        context, [answered = std::move(answered)] { answered(std::nullopt); },
        Qt::QueuedConnection);
    return;
  }
  const quint32 fields[2] = {static_cast<quint32>(payload.size()), static_cast<quint32>(request)};
  QByteArray message(kMagic, sizeof kMagic);
  message.append(reinterpret_cast<const char*>(fields), sizeof fields);
  message.append(payload);
  new Question(path, std::move(message), context, std::move(answered), std::move(failed));
}

}  // namespace murivane::qt
