#include "platform/qt/wallpaper/desktop_setters.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QUrl>
#include <sstream>

#include "core/error.h"
#include "platform/qt/wallpaper/external_tool.h"

namespace murivane::qt {
namespace {

std::string fileUri(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

// The text in `quote` marks, the mark and the backslash escaped by a backslash: the string form
// of both GVariant text (GSettings values, single quotes) and sway's commands (double quotes).
std::string quoted(const std::string& text, char quote) {
  std::string result(1, quote);
  for (char c : text) {
    if (c == quote || c == '\\') result += '\\';
    result += c;
  }
  return result + quote;
}

}  // namespace

void GSettingsSetter::set(const std::string& file) {
  const std::string copy = copy_.copy(file);
  for (const auto& key : keys_) {
    const std::string value = quoted(key.asUri ? fileUri(copy) : copy, '\'');
    try {
      runTool("gsettings", {"set", key.schema, key.key, value});
    } catch (const Error&) {
      if (!key.optional) throw;
    }
  }
}

void XfceSetter::set(const std::string& file) {
  const std::string copy = copy_.copy(file);
  std::istringstream properties(runTool("xfconf-query", {"-c", "xfce4-desktop", "-l"}));
  const std::string suffix = "/last-image";
  int changed = 0;
  for (std::string property; std::getline(properties, property);) {
    if (property.rfind("/backdrop/", 0) != 0 || property.size() < suffix.size() ||
        property.compare(property.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    runTool("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-s", copy});
    ++changed;
  }
  if (changed == 0) failWallpaper("the XFCE desktop has no backdrop");
}

std::string PlasmaSetter::script(const std::string& uri) {
  const QByteArray literal =
      QJsonDocument(QJsonArray{QString::fromStdString(uri)}).toJson(QJsonDocument::Compact);
  return "var picture = " + literal.toStdString() +
         "[0];\n"
         "var all = desktops();\n"
         "for (var i = 0; i < all.length; i++) {\n"
         "  var d = all[i];\n"
         "  d.wallpaperPlugin = 'org.kde.image';\n"
         "  d.currentConfigGroup = Array('Wallpaper', 'org.kde.image', 'General');\n"
         "  d.writeConfig('Image', picture);\n"
         "}\n";
}

void PlasmaSetter::set(const std::string& file) {
  const std::string copy = copy_.copy(file);
  QDBusInterface shell("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell",
                       QDBusConnection::sessionBus());
  const QDBusReply<void> reply =
      shell.call("evaluateScript", QString::fromStdString(script(fileUri(copy))));
  if (!reply.isValid()) failWallpaper("plasmashell: " + reply.error().message().toStdString());
}

std::vector<std::string> SwaySetter::arguments(const std::string& file) {
  return {"output", "*", "bg", quoted(file, '"'), "fill"};
}

void SwaySetter::set(const std::string& file) {
  runTool("swaymsg", arguments(copy_.copy(file)));
}

void UnsupportedDesktopSetter::set(const std::string&) {
  failWallpaper("this desktop is not supported");
}

}  // namespace murivane::qt
