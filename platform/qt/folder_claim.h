#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <functional>
#include <memory>

#include "platform/instance_command.h"

namespace murivane::qt {

// One instance per folder: a local socket in the user's runtime folder, named from the
// folder's resolved path, that the instance serving the folder listens on. A later start on
// the folder connects, says so ('S') and ends; a start with a command sends that command's
// code instead. The socket of an instance that was killed (nobody answers there) is taken
// over.
class FolderClaim {
 public:
  // The socket for a folder (any spelling of it: it is resolved first).
  static QString socketPath(const QString& folder);

  // True when this process now serves the folder; false when a running instance does, which
  // has been told.
  bool claim(const QString& folder);
  // Hands the command to the instance serving the folder; false when none does.
  static bool tell(const QString& folder, InstanceCommand command);

  // Another start on the folder reached this instance.
  std::function<void()> onSecondStart;
  // A start with a command reached it.
  std::function<void(InstanceCommand)> onCommand;

 private:
  // Acts on the first byte a connection sends; one that sends nothing known does nothing.
  void read(QLocalSocket& socket);

  std::unique_ptr<QLocalServer> server_;
};

}  // namespace murivane::qt
