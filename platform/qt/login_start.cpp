/*
 * Writes, reads and removes the desktop entry that starts the program on a folder at login. The
 * folder goes into the file twice: quoted in the command line, and in a separate key, the one read
 * back. It is resolved both before it is stored and before it is compared. The file is the only
 * state, read anew at each question.
 */
#include "platform/qt/login_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/error.h"

namespace murivane::qt::login_start {
namespace {

constexpr const char* kFolderKey = "X-Murivane-Folder";

// canonicalFilePath is empty for a folder that does not exist; the path then stays as given.
QString resolved(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  return canonical.isEmpty() ? folder : canonical;
}

// A string value of a desktop entry: the escapes it reads back, a leading blank kept.
QString escapedValue(const QString& text) {
  QString out;
  for (QChar c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  // Reading trims the value, which would drop a leading blank; as \s it survives, with any further
  // blanks behind it.
  if (out.startsWith(' ')) out.replace(0, 1, "\\s");
  return out;
}

QString unescapedValue(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const QChar next = value[++i];
    out += next == 'n'   ? QChar('\n')
           : next == 't' ? QChar('\t')
           : next == 'r' ? QChar('\r')
           : next == 's' ? QChar(' ')
                         : next;
  }
  return out;
}

// One argument of the Exec key, whatever it holds: in double quotes, with the characters the
// launcher would read otherwise escaped, and "%" (a field code) doubled.
QString execArgument(const QString& argument) {
  QString out = "\"";
  for (QChar c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + '"';
}

// The folder the entry names; empty when there is no entry or it is not the program's.
QString entryFolder() {
  QFile file(entryPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith('[')) {
      inEntry = line == "[Desktop Entry]";
    } else if (inEntry && line.startsWith(kFolderKey)) {
      const QString rest = line.mid(qstrlen(kFolderKey)).trimmed();
      // A longer key that merely begins with this one has no "=" next and is passed over.
      if (rest.startsWith('=')) return unescapedValue(rest.mid(1).trimmed());
    }
  }
  return {};
}

}  // namespace

QString entryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/autostart/murivane.desktop";
}

QByteArray entryText(const QString& program, const QString& folder) {
  // The command line is escaped twice, as argument and then as value: /a$b becomes "/a\$b", then
  // "/a\\$b" in the file. One arg() call fills all places in a single pass, so a "%2" in a
  // folder's name is not taken for a place.
  const QString text = QString(
                           "[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Murivane\n"
                           "Comment=Change the desktop wallpaper at a fixed interval\n"
                           "Exec=%1\n"
                           "Icon=murivane\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n"
                           "%2=%3\n")
                           .arg(escapedValue(execArgument(program) + ' ' + execArgument(folder)),
                                kFolderKey, escapedValue(folder));
  return text.toUtf8();
}

bool startsOn(const QString& folder) {
  const QString named = entryFolder();
  // Without the first test, a missing entry would match an empty folder.
  return !named.isEmpty() && named == resolved(folder);
}

void set(const QString& folder, bool on) {
  const QString path = entryPath();
  if (!on) {
    // An entry for another folder is left alone, and a missing one counts as off already.
    if (startsOn(folder) && !QFile::remove(path))
      throw Error("Cannot delete " + QFile::encodeName(path).toStdString());
    return;
  }
  QDir().mkpath(QFileInfo(path).path());
  // QSaveFile replaces the target only at commit, so a failed write leaves the previous entry
  // whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(entryText(QCoreApplication::applicationFilePath(), resolved(folder))) < 0 ||
      !file.commit())
    throw FileCreateError(QFile::encodeName(path).toStdString());
}

}  // namespace murivane::qt::login_start
