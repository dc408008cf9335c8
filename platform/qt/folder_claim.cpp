#include "platform/qt/folder_claim.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

namespace murivane::qt {
namespace {

constexpr int kAnswerMs = 3000;
constexpr char kShowMessage = 'S';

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

// Tells the instance listening there that another start came; false when none answers.
bool tellRunningInstance(const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kAnswerMs)) return false;
  socket.write(&kShowMessage, 1);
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
          // Any connection is a start on this folder; the show waits for the loop.
          QMetaObject::invokeMethod(
              server_.get(),
              [this] {
                if (onSecondStart) onSecondStart();
              },
              Qt::QueuedConnection);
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

}  // namespace murivane::qt
