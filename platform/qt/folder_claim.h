#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

namespace murivane::qt {

// One instance per folder: a local socket in the user's runtime folder, named from the
// folder's resolved path, that the instance serving the folder listens on. A later start on
// the folder connects, says so and ends; the socket of an instance that was killed (nobody
// answers there) is taken over.
class FolderClaim {
 public:
  // The socket for a folder (any spelling of it: it is resolved first).
  static QString socketPath(const QString& folder);

  // True when this process now serves the folder; false when a running instance does, which
  // has been told.
  bool claim(const QString& folder);

  // Another start on the folder reached this instance.
  std::function<void()> onSecondStart;

 private:
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace murivane::qt
