#include "platform/qt/folder_claim.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace murivane::qt {
namespace {

constexpr int kAnswerMs = 3000;
constexpr char kShowMessage = 'S';
// A connection that says nothing within this is dropped.
constexpr int kSilenceMs = 3000;

// The user's runtime folder; where the session has none, a folder of the user's own in the
// temporary folder.
QString runtimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
  const QString own = QDir::tempPath() + "/murivane-" + QString::number(getuid());
  QDir().mkpath(own);
  QFile::setPermissions(own,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return own;
}

// Sends the code to the instance listening there; false when none answers.
bool tellRunningInstance(const QString& path, char code = kShowMessage) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kAnswerMs)) return false;
  socket.write(&code, 1);
  socket.waitForBytesWritten(kAnswerMs);
  socket.disconnectFromServer();
  return true;
}

}  // namespace

QString FolderClaim::socketPath(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  const QByteArray hash = QCryptographicHash::hash(
      (canonical.isEmpty() ? folder : canonical).toUtf8(), QCryptographicHash::Sha256);
  // A socket's path has room for about a hundred bytes: the name is a hash of the folder's.
  return runtimeFolder() + "/murivane-" + QString::fromLatin1(hash.toHex().left(32)) + ".socket";
}

bool FolderClaim::claim(const QString& folder) {
  const QString path = socketPath(folder);
  auto server = std::make_unique<QLocalServer>();
  // No socket options: with them Qt binds elsewhere and renames the socket into place, over
  // a running instance's. The runtime folder is the user's alone.
  // Two tries: the second after a killed instance's socket was removed, or after another
  // start took the folder between our look and our listen.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (server->listen(path)) {
      QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
          QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
          QObject::connect(socket, &QLocalSocket::readyRead, socket,
                           [this, socket] { read(*socket); });
          QTimer::singleShot(kSilenceMs, socket, [socket] { socket->abort(); });
          if (socket->bytesAvailable() > 0) read(*socket);
        }
      });
      server_ = std::move(server);
      return true;
    }
    if (tellRunningInstance(path)) return false;
    QLocalServer::removeServer(path);
  }
  // Neither serving nor answered: the folder runs without the guard rather than not at all.
  return true;
}

bool FolderClaim::tell(const QString& folder, InstanceCommand command) {
  return tellRunningInstance(socketPath(folder), static_cast<char>(command));
}

void FolderClaim::read(QLocalSocket& socket) {
  char code = 0;
  if (socket.read(&code, 1) != 1) return;
  // One code per connection: whatever follows is not read.
  socket.abort();
  const auto command = instanceCommandFromCode(code);
  if (code != kShowMessage && !command) return;
  // The handlers wait for the loop: they may open boxes, or end the program.
  QMetaObject::invokeMethod(
      server_.get(),
      [this, command] {
        if (!command) {
          if (onSecondStart) onSecondStart();
        } else if (onCommand) {
          onCommand(*command);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace murivane::qt
