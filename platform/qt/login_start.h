#pragma once

#include <QByteArray>
#include <QString>

namespace murivane::qt {

// Starting with the desktop session: the XDG autostart entry murivane.desktop in the user's
// configuration folder ($XDG_CONFIG_HOME/autostart), which runs the program on one folder.
// The folder is kept resolved, in a key of the program's own beside the command line.
namespace login_start {

QString entryPath();
// The entry's text for the program on the folder, each quoted as desktop entries quote.
QByteArray entryText(const QString& program, const QString& folder);
// True when the entry exists and names this folder (any spelling of it).
bool startsOn(const QString& folder);
// Writes the entry for the folder (replacing one for another folder), or removes the entry
// when it names this folder. Error with the file's name when that fails.
void set(const QString& folder, bool on);

}  // namespace login_start
}  // namespace murivane::qt
