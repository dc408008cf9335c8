#include "platform/qt/wallpaper/desktop_setters.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QUrl>
#include <array>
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

// A desktop's words for the modes, in the order Fill, Fit, Stretch, Center, Tile. Where a
// word is asked for the desktop's own setting (Desktop), Fill's stands for it.
template <typename Word>
Word modeWord(WallpaperFit fit, const std::array<Word, 5>& words) {
  switch (fit) {
    case WallpaperFit::Fit:
      return words[1];
    case WallpaperFit::Stretch:
      return words[2];
    case WallpaperFit::Center:
      return words[3];
    case WallpaperFit::Tile:
      return words[4];
    case WallpaperFit::Desktop:
    case WallpaperFit::Fill:
      break;
  }
  return words[0];
}

}  // namespace

std::string GSettingsSetter::pictureOptions(WallpaperFit fit) {
  return modeWord<std::string>(fit, {"zoom", "scaled", "stretched", "centered", "wallpaper"});
}

void GSettingsSetter::set(const std::string& file, WallpaperFit fit) {
  const std::string copy = copy_.copy(file);
  // The mode first, so that the desktop draws the new picture in it at once.
  if (fit != WallpaperFit::Desktop)
    runTool("gsettings",
            {"set", optionsSchema_, "picture-options", quoted(pictureOptions(fit), '\'')});
  for (const auto& key : keys_) {
    const std::string value = quoted(key.asUri ? fileUri(copy) : copy, '\'');
    try {
      runTool("gsettings", {"set", key.schema, key.key, value});
    } catch (const Error&) {
      if (!key.optional) throw;
    }
  }
}

namespace {

// xfdesktop's image-style: 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed.
int xfceImageStyle(WallpaperFit fit) {
  return modeWord<int>(fit, {5, 4, 3, 1, 2});
}

}  // namespace

void XfceSetter::set(const std::string& file, WallpaperFit fit) {
  const std::string copy = copy_.copy(file);
  std::istringstream properties(runTool("xfconf-query", {"-c", "xfce4-desktop", "-l"}));
  const std::string suffix = "/last-image";
  int changed = 0;
  for (std::string property; std::getline(properties, property);) {
    if (property.rfind("/backdrop/", 0) != 0 || property.size() < suffix.size() ||
        property.compare(property.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    if (fit != WallpaperFit::Desktop) {
      // Made where the monitor has none yet; the picture follows, drawn in it at once.
      const std::string style =
          property.substr(0, property.size() - suffix.size()) + "/image-style";
      runTool("xfconf-query", {"-c", "xfce4-desktop", "-p", style, "-n", "-t", "int", "-s",
                               std::to_string(xfceImageStyle(fit))});
    }
    runTool("xfconf-query", {"-c", "xfce4-desktop", "-p", property, "-s", copy});
    ++changed;
  }
  if (changed == 0) failWallpaper("the XFCE desktop has no backdrop");
}

std::string PlasmaSetter::script(const std::string& uri, WallpaperFit fit) {
  const QByteArray literal =
      QJsonDocument(QJsonArray{QString::fromStdString(uri)}).toJson(QJsonDocument::Compact);
  // The image wallpaper's FillMode is Qt's Image.fillMode: 0 stretch, 1 fit, 2 crop, 3 tile,
  // 6 pad (natural size, centred).
  const std::string mode =
      fit == WallpaperFit::Desktop ? "" : modeWord<std::string>(fit, {"2", "1", "0", "6", "3"});
  return "var picture = " + literal.toStdString() +
         "[0];\n"
         "var all = desktops();\n"
         "for (var i = 0; i < all.length; i++) {\n"
         "  var d = all[i];\n"
         "  d.wallpaperPlugin = 'org.kde.image';\n"
         "  d.currentConfigGroup = Array('Wallpaper', 'org.kde.image', 'General');\n" +
         (mode.empty() ? "" : "  d.writeConfig('FillMode', " + mode + ");\n") +
         "  d.writeConfig('Image', picture);\n"
         "}\n";
}

void PlasmaSetter::set(const std::string& file, WallpaperFit fit) {
  const std::string copy = copy_.copy(file);
  QDBusInterface shell("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell",
                       QDBusConnection::sessionBus());
  const QDBusReply<void> reply =
      shell.call("evaluateScript", QString::fromStdString(script(fileUri(copy), fit)));
  if (!reply.isValid()) failWallpaper("plasmashell: " + reply.error().message().toStdString());
}

std::string swayMode(WallpaperFit fit) {
  return modeWord<std::string>(fit, {"fill", "fit", "stretch", "center", "tile"});
}

std::vector<std::string> SwaySetter::arguments(const std::string& file, WallpaperFit fit) {
  return {"output", "*", "bg", quoted(file, '"'), swayMode(fit)};
}

void SwaySetter::set(const std::string& file, WallpaperFit fit) {
  runTool("swaymsg", arguments(copy_.copy(file), fit));
}

std::string PcmanfmSetter::program(Flavour flavour) {
  return flavour == Flavour::Gtk ? "pcmanfm" : "pcmanfm-qt";
}

std::vector<std::string> PcmanfmSetter::arguments(Flavour flavour, const std::string& file,
                                                  WallpaperFit fit) {
  std::vector<std::string> arguments{"--set-wallpaper", file};
  if (fit == WallpaperFit::Desktop) return arguments;
  // Each names Fill its own way; the other modes as sway does.
  std::string mode = swayMode(fit);
  if (fit == WallpaperFit::Fill) mode = flavour == Flavour::Gtk ? "crop" : "zoom";
  arguments.insert(arguments.end(), {"--wallpaper-mode", mode});
  return arguments;
}

void PcmanfmSetter::set(const std::string& file, WallpaperFit fit) {
  runTool(program(flavour_), arguments(flavour_, copy_.copy(file), fit));
}

void UnsupportedDesktopSetter::set(const std::string&, WallpaperFit) {
  failWallpaper("this desktop is not supported");
}

}  // namespace murivane::qt
