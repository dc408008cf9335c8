/*
 * Turns the program's arguments into an exit code or the decision to run. parseCommandLine only
 * classifies them; handleCommandLine then acts through the callbacks of CommandLineHost, so output
 * and folder changes are left to the host. The folder is entered before a command is handed over,
 * because tellInstance addresses the instance that serves the current folder.
 */
#include "app/command_line.h"

#include <murivane_version.h>

#include <utility>

namespace murivane {
namespace {

constexpr int kExitBadUsage = 2;
constexpr int kExitNoSuchFolder = 1;
constexpr int kExitNotRunning = 1;

// The size test comes first because front() must not be called on an empty argument.
bool isOption(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-';
}

constexpr std::pair<std::string_view, InstanceCommand> kCommandOptions[] = {
    {"--next", InstanceCommand::Next},
    {"--previous", InstanceCommand::Previous},
    {"--exit", InstanceCommand::Exit}};

std::optional<InstanceCommand> commandOption(std::string_view argument) {
  for (const auto& [option, command] : kCommandOptions)
    if (argument == option) return command;
  return std::nullopt;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string> arguments, CommandLineStyle style) {
  CommandLine line;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded &&
               (argument == "--help" || (style == CommandLineStyle::Windows && argument == "/?"))) {
      // Returning at once makes the first deciding argument win: "--help --bogus" shows the help,
      // while "--bogus --help" is bad usage.
      return {CommandLine::Action::Help, {}};
    } else if (!optionsEnded && argument == "--version") {
      return {CommandLine::Action::Version, {}};
    } else if (const auto command = optionsEnded ? std::nullopt : commandOption(argument)) {
      // Repeating the same command, as in "--next --next", is refused too.
      if (line.action == CommandLine::Action::Command) return {CommandLine::Action::BadUsage, {}};
      line.action = CommandLine::Action::Command;
      line.command = *command;
    } else if (!optionsEnded && isOption(argument)) {
      return {CommandLine::Action::BadUsage, {}};
    } else if (line.folder) {
      // The test above asks whether a folder was given, not whether it has a name, so an empty
      // argument followed by "pics" also ends here.
      return {CommandLine::Action::BadUsage, {}};
    } else {
      line.folder = argument;
    }
  }
  return line;
}

std::string usageText(CommandLineStyle style) {
  const bool windows = style == CommandLineStyle::Windows;
  const char* program = windows ? "Murivane.exe" : "murivane";
  const char* end = windows ? "\r\n" : "\n";
  std::string text = std::string("Usage: ") + program + " [FOLDER]" + end + "       " + program +
                     " --next|--previous|--exit [FOLDER]" + end;
  // An empty entry becomes a blank line, as each entry gets a line end.
  for (const char* line :
       {"Changes the desktop wallpaper at an interval, through the pictures of FOLDER",
        "(the current folder when none is given), which also keeps the picture list",
        "Murivane.Dat and the settings Murivane.ini.", "",
        "With --next, --previous or --exit, the Murivane that runs on FOLDER shows the next",
        "picture, goes back to the one before, or ends (saving its files), as its tray",
        "menu's items do; nothing else is started.", "",
        windows ? "  --help, /?  show this help and end" : "  --help     show this help and end",
        windows ? "  --version   show the version and end"
                : "  --version  show the version and end"}) {
    text += line;
    text += end;
  }
  return text;
}

std::string versionText() {
  return std::string("murivane ") + MURIVANE_VERSION + "\n";
}

std::string noSuchFolderText(std::string_view folder) {
  return "murivane: " + std::string(folder) + ": no such folder\n";
}

std::string notRunningText(std::string_view folder) {
  return "murivane: " + std::string(folder) + ": Murivane does not run there\n";
}

std::optional<int> handleCommandLine(std::span<const std::string> arguments, CommandLineStyle style,
                                     const CommandLineHost& host) {
  const CommandLine line = parseCommandLine(arguments, style);
  switch (line.action) {
    case CommandLine::Action::Help:
      host.show(usageText(style), false);
      return 0;
    case CommandLine::Action::Version:
      host.show(versionText(), false);
      return 0;
    case CommandLine::Action::BadUsage:
      host.show(usageText(style), true);
      return kExitBadUsage;
    case CommandLine::Action::Run:
    case CommandLine::Action::Command:
      break;
  }
  // An empty name is refused before enterFolder is called. Without a folder argument both tests
  // are skipped and the current folder stays as it is.
  if (line.folder && (line.folder->empty() || !host.enterFolder(*line.folder))) {
    host.show(noSuchFolderText(*line.folder), true);
    return kExitNoSuchFolder;
  }
  if (line.action == CommandLine::Action::Run) return std::nullopt;
  if (host.tellInstance(line.command)) return 0;
  // A folder given on the command line is shown as it was typed; the host is asked for the path
  // only when there was none.
  host.show(notRunningText(line.folder ? *line.folder : host.currentFolder()), true);
  return kExitNotRunning;
}

}  // namespace murivane
