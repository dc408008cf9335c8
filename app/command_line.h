#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace murivane {

// Both programs take `[FOLDER]`, `--help` and `--version`; the Windows program also `/?`.
enum class CommandLineStyle { Posix, Windows };

struct CommandLine {
  enum class Action { Run, Help, Version, BadUsage };
  Action action = Action::Run;
  // Run: the folder to work in; none for the current folder. An empty argument names no
  // folder (it is not the current one).
  std::optional<std::string> folder;
};

// The arguments after the program's name. An argument beginning with "-" (but not "-" alone)
// is an option, up to a "--", after which every argument is a folder; more than one folder is
// bad usage.
CommandLine parseCommandLine(std::span<const std::string> arguments, CommandLineStyle style);

std::string usageText(CommandLineStyle style);
std::string versionText();                              // "murivane 1.1.0\n"
std::string noSuchFolderText(std::string_view folder);  // "murivane: F: no such folder\n"

// What an entry point does for the command line, before any window or file of the folder.
struct CommandLineHost {
  // Shows a text: on standard output, or standard error when `isError` (boxes on Windows).
  std::function<void(const std::string& text, bool isError)> show;
  // Makes `folder` the process's current folder; false when it is no folder or cannot be
  // entered.
  std::function<bool(const std::string& folder)> enterFolder;
};

// Parses and acts: help and version are shown (exit 0), bad usage shows the usage as an
// error (exit 2), a FOLDER that cannot be entered says so (exit 1). None when the program is
// to run, in the FOLDER given (entered by now) or the current folder.
std::optional<int> handleCommandLine(std::span<const std::string> arguments, CommandLineStyle style,
                                     const CommandLineHost& host);

}  // namespace murivane
