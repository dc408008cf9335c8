#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/instance_command.h"

namespace murivane {

// Both programs take `[FOLDER]`, `--help` and `--version`, and `--next`, `--previous` or
// `--exit` with `[FOLDER]`; the Windows program also `/?`.
enum class CommandLineStyle { Posix, Windows };

struct CommandLine {
  enum class Action { Run, Command, Help, Version, BadUsage };
  Action action = Action::Run;
  // Run and Command: the folder to work in, or whose instance is told; none for the current
  // folder. An empty argument names no folder (it is not the current one).
  std::optional<std::string> folder;
  // Command: what the running instance is asked to do.
  InstanceCommand command = InstanceCommand::Next;
};

// The arguments after the program's name. An argument beginning with "-" (but not "-" alone)
// is an option, up to a "--", after which every argument is a folder; more than one folder, or
// more than one command, is bad usage.
CommandLine parseCommandLine(std::span<const std::string> arguments, CommandLineStyle style);

std::string usageText(CommandLineStyle style);
std::string versionText();                              // "murivane 1.1.0\n"
std::string noSuchFolderText(std::string_view folder);  // "murivane: F: no such folder\n"
// "murivane: F: Murivane does not run there\n"
std::string notRunningText(std::string_view folder);

// What an entry point does for the command line, before any window or file of the folder.
struct CommandLineHost {
  // Shows a text: on standard output, or standard error when `isError` (boxes on Windows).
  std::function<void(const std::string& text, bool isError)> show;
  // Makes `folder` the process's current folder; false when it is no folder or cannot be
  // entered.
  std::function<bool(const std::string& folder)> enterFolder;
  // Hands the command to the instance that serves the current folder, starting nothing and
  // touching no file of the folder; false when none serves it.
  std::function<bool(InstanceCommand command)> tellInstance;
  // The current folder's full path, for a message.
  std::function<std::string()> currentFolder;
};

// Parses and acts: help and version are shown (exit 0), bad usage shows the usage as an
// error (exit 2), a FOLDER that cannot be entered says so (exit 1). A command goes to the
// instance serving the folder (exit 0), or says that none does (exit 1). None when the
// program is to run, in the FOLDER given (entered by now) or the current folder.
std::optional<int> handleCommandLine(std::span<const std::string> arguments, CommandLineStyle style,
                                     const CommandLineHost& host);

}  // namespace murivane
