#include "platform/qt/sway_ipc.h"

#include <QLocalSocket>
#include <cstring>

namespace murivane::qt {
namespace {

// sway answers from its own event loop at once; a compositor that does not is a desktop that
// has stopped anyway.
constexpr int kAnswerTimeoutMs = 1000;
// A whole tree of a large desktop is a few hundred kilobytes.
constexpr quint32 kLargestReply = 16u << 20;
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr int kHeaderSize = sizeof kMagic + 2 * sizeof(quint32);

bool readExactly(QLocalSocket& socket, char* into, qint64 size) {
  for (qint64 done = 0; done < size;) {
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(kAnswerTimeoutMs)) return false;
    const qint64 read = socket.read(into + done, size - done);
    if (read < 0) return false;
    done += read;
  }
  return true;
}

}  // namespace

// Each message is the magic, the payload's length and the request's type in the host's byte
// order, then the payload; the reply is framed the same way.
std::optional<QJsonDocument> askSway(SwayRequest request, const QByteArray& payload) {
  const QByteArray path = qgetenv("SWAYSOCK");
  if (path.isEmpty()) return std::nullopt;
  QLocalSocket socket;
  socket.connectToServer(QString::fromLocal8Bit(path));
  if (!socket.waitForConnected(kAnswerTimeoutMs)) return std::nullopt;
  const quint32 fields[2] = {static_cast<quint32>(payload.size()), static_cast<quint32>(request)};
  QByteArray message(kMagic, sizeof kMagic);
  message.append(reinterpret_cast<const char*>(fields), sizeof fields);
  message.append(payload);
  socket.write(message);
  char header[kHeaderSize];
  if (!readExactly(socket, header, kHeaderSize) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  quint32 length;
  std::memcpy(&length, header + sizeof kMagic, sizeof length);
  if (length > kLargestReply) return std::nullopt;
  QByteArray reply(static_cast<qsizetype>(length), Qt::Uninitialized);
  if (!readExactly(socket, reply.data(), length)) return std::nullopt;
  return QJsonDocument::fromJson(reply);
}

}  // namespace murivane::qt
