/*
 * Checks how arguments are turned into an action and what an entry point then does. start() runs
 * handleCommandLine with a CommandLineHost whose callbacks record texts and folders in an Outcome
 * instead of printing or changing directory. One test calls parseCommandLine directly, to see the
 * chosen action, command and folder before anything is carried out.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <murivane_version.h>

#include <string>
#include <vector>

namespace murivane {
namespace {

// What an entry point was made to do: the texts it showed and the folders it entered.
struct Outcome {
  // Empty when the program should go on and run; otherwise 0 after help or version, 1 for a folder
  // that cannot be entered and 2 for bad usage.
  std::optional<int> exitCode;
  std::string out, err;
  std::vector<std::string> entered;
};

Outcome start(std::vector<std::string> arguments, CommandLineStyle style = CommandLineStyle::Posix,
              bool folderExists = true) {
  Outcome outcome;
  // The callbacks write to outcome through references, so it has to exist before host and be
  // returned only after the call.
  const CommandLineHost host{
      .show = [&](const std::string& text,
                  bool isError) { (isError ? outcome.err : outcome.out) += text; },
      .enterFolder =
          [&](const std::string& folder) {
            // A refused folder is not recorded, so entered lists the successful ones.
            if (folderExists) outcome.entered.push_back(folder);
            return folderExists;
          },
  };
  outcome.exitCode = handleCommandLine(arguments, style, host);
  return outcome;
}

TEST(CommandLineTest, FolderOrNoneRunsTheProgramThere) {
  Outcome none = start({});
  EXPECT_EQ(none.exitCode, std::nullopt);
  EXPECT_TRUE(none.entered.empty());
  EXPECT_EQ(none.out + none.err, "");

  // A lone "-" is a folder, and after "--" so is an argument that looks like an option.
  for (const auto& [arguments, folder] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"/home/u/Pictures"}, "/home/u/Pictures"},
           {{"-"}, "-"},  // a folder named "-"
           {{"--", "--help"}, "--help"},
           {{"--", "-x"}, "-x"},
           {{"/?"}, "/?"},  // only the Windows program takes it for help
       }) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Outcome outcome = start(arguments);
    EXPECT_EQ(outcome.exitCode, std::nullopt);
    EXPECT_EQ(outcome.entered, std::vector<std::string>{folder});
    EXPECT_EQ(outcome.out + outcome.err, "");
  }
}

TEST(CommandLineTest, HelpAndVersionPrintOnStandardOutputAndEnterNothing) {
  const std::string version = std::string("murivane ") + MURIVANE_VERSION + "\n";
  // Spelled out so that a change of MURIVANE_VERSION fails here until this line follows.
  EXPECT_EQ(version, "murivane 1.1.0\n");
  // Help wins over a folder given before it, and the folder is not entered.
  for (const auto& [arguments, style, text] :
       std::vector<std::tuple<std::vector<std::string>, CommandLineStyle, std::string>>{
           {{"--help"}, CommandLineStyle::Posix, usageText(CommandLineStyle::Posix)},
           {{"/some/folder", "--help"},
            CommandLineStyle::Posix,
            usageText(CommandLineStyle::Posix)},
           {{"--version"}, CommandLineStyle::Posix, version},
           {{"/?"}, CommandLineStyle::Windows, usageText(CommandLineStyle::Windows)},
           {{"--help"}, CommandLineStyle::Windows, usageText(CommandLineStyle::Windows)},
           {{"--version"}, CommandLineStyle::Windows, version},
       }) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Outcome outcome = start(arguments, style);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.out, text);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.entered.empty());
  }
  EXPECT_TRUE(usageText(CommandLineStyle::Posix).starts_with("Usage: murivane [FOLDER]\n"));
  EXPECT_TRUE(usageText(CommandLineStyle::Windows).starts_with("Usage: Murivane.exe [FOLDER]\r\n"));
}

TEST(CommandLineTest, UnknownOptionOrTwoFoldersIsBadUsageOnStandardError) {
  // An unknown option ahead of --help is refused rather than answered with help, and "--" does not
  // lift the limit of one folder.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-h"}, {"--bogus"}, {"--help=x"}, {"-x", "--help"}, {"one", "two"}, {"--", "a", "b"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    Outcome outcome = start(arguments);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, usageText(CommandLineStyle::Posix));
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.entered.empty());
  }
}

TEST(CommandLineTest, CommandsTakeAFolderAndOnlyOneOfThemAtATime) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    InstanceCommand command;
    std::optional<std::string> folder;
  };
  // A command is recognised before "--" but is a folder name after it, so "--exit", "--", "--next"
  // gives Exit with the folder "--next". Where no command is accepted the field is expected to
  // hold Next, even after "--exit", "--exit", so action has to be looked at first.
  for (const Case& c : std::vector<Case>{
           {{"--next"}, Action::Command, InstanceCommand::Next, {}},
           {{"--previous", "/p"}, Action::Command, InstanceCommand::Previous, "/p"},
           {{"/p", "--exit"}, Action::Command, InstanceCommand::Exit, "/p"},
           {{"--exit", "--", "--next"}, Action::Command, InstanceCommand::Exit, "--next"},
           {{"--", "--next"}, Action::Run, InstanceCommand::Next, "--next"},
           {{"--next", "--help"}, Action::Help, InstanceCommand::Next, {}},
           {{"--next", "--exit"}, Action::BadUsage, InstanceCommand::Next, {}},
           {{"--exit", "--exit"}, Action::BadUsage, InstanceCommand::Next, {}},
           {{"--next", "a", "b"}, Action::BadUsage, InstanceCommand::Next, {}},
           {{"--nex"}, Action::BadUsage, InstanceCommand::Next, {}},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const CommandLine line = parseCommandLine(c.arguments, CommandLineStyle::Windows);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.folder, c.folder);
  }
  for (const CommandLineStyle style : {CommandLineStyle::Posix, CommandLineStyle::Windows})
    EXPECT_NE(usageText(style).find(" --next|--previous|--exit [FOLDER]"), std::string::npos);
}

TEST(CommandLineTest, FolderThatCannotBeEnteredSaysSoAndEndsWithOne) {
  Outcome missing = start({"/no/such"}, CommandLineStyle::Posix, false);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "murivane: /no/such: no such folder\n");
  EXPECT_EQ(missing.out, "");

  // An empty argument is no folder, and not the current one either.
  Outcome empty = start({""});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.err, "murivane: : no such folder\n");
  // The host would accept any folder here, so the empty list shows that the empty argument is
  // refused without asking it.
  EXPECT_TRUE(empty.entered.empty());
}

}  // namespace
}  // namespace murivane
