#include <algorithm>

#include "app/ini_file.h"
#include "app/interval.h"
#include "app/main_window.h"
#include "core/collation.h"

namespace murivane {
namespace {

constexpr std::string_view kSection = "General";
constexpr std::int32_t kDefaultInterval = 30;

// The placements the Fit key names; any other value (or none) leaves the desktop's own.
constexpr std::pair<WallpaperFit, std::string_view> kFitNames[] = {
    {WallpaperFit::Fill, "Fill"},
    {WallpaperFit::Fit, "Fit"},
    {WallpaperFit::Stretch, "Stretch"},
    {WallpaperFit::Center, "Center"},
    {WallpaperFit::Tile, "Tile"}};

std::optional<WallpaperFit> fitNamed(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  for (const auto& [fit, name] : kFitNames)
    if (std::ranges::equal(*value, name, [](char a, char b) { return foldCase(a) == foldCase(b); }))
      return fit;
  return std::nullopt;
}

std::string settingsFileName(const std::string& startFolder, char separator) {
  return startFolder + separator + "Murivane.ini";
}

}  // namespace

// An interval outside 5 to 32400 is clamped as it is read, so that what is shown is what the
// rotation uses.
void TForm1::readSettings() {
  IniFile ini(platform_.fileSystem(),
              settingsFileName(StartFolder, platform_.fileSystem().separator()));
  const std::int32_t interval = ini.readInteger(kSection, "Interval", kDefaultInterval);
  Label1().setCaption(std::to_string(std::clamp(interval, kMinInterval, kMaxInterval)));
  CheckBox1().setChecked(ini.readBool(kSection, "Random", false));
  CheckBox2().setChecked(ini.readBool(kSection, "Auto", false));
  fit_ = fitNamed(ini.readString(kSection, "Fit")).value_or(WallpaperFit::Desktop);
  settingsUnreadable_ = ini.unreadable();
  settingsRead_ = true;
}

void TForm1::writeSettings() {
  if (!settingsRead_) return;
  const std::string name = settingsFileName(StartFolder, platform_.fileSystem().separator());
  // Replacing a file that could not be read at start-up would lose whatever it holds.
  if (settingsUnreadable_) throw IniWriteError(name);
  IniFile ini(platform_.fileSystem(), name);
  ini.writeInteger(kSection, "Interval", intervalValue(Label1().caption()));
  ini.writeBool(kSection, "Random", CheckBox1().checked());
  ini.writeBool(kSection, "Auto", CheckBox2().checked());
  // The desktop's own placement is no value of the key: a key that names a placement goes,
  // and any other text the user left there stays as it is.
  if (fit_ != WallpaperFit::Desktop)
    ini.writeString(
        kSection, "Fit",
        std::ranges::find(kFitNames, fit_, &std::pair<WallpaperFit, std::string_view>::first)
            ->second);
  else if (fitNamed(ini.readString(kSection, "Fit")))
    ini.deleteKey(kSection, "Fit");
  ini.updateFile();
}

}  // namespace murivane
