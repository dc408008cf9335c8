#include "app/ini_file.h"
#include "app/interval.h"
#include "app/main_window.h"

namespace murivane {
namespace {

constexpr std::string_view kSection = "General";
constexpr std::int32_t kDefaultInterval = 30;

std::string settingsFileName(const std::string& startFolder, char separator) {
  return startFolder + separator + "Murivane.ini";
}

}  // namespace

// The interval is shown as read, also outside 5 to 32400: the arrow pair's clamps apply at
// the next click, and the rotation keeps what it hands to the timer in range.
void TForm1::readSettings() {
  IniFile ini(platform_.fileSystem(),
              settingsFileName(StartFolder, platform_.fileSystem().separator()));
  Label1().setCaption(std::to_string(ini.readInteger(kSection, "Interval", kDefaultInterval)));
  CheckBox1().setChecked(ini.readBool(kSection, "Random", false));
  CheckBox2().setChecked(ini.readBool(kSection, "Auto", false));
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
  ini.updateFile();
}

}  // namespace murivane
