#pragma once

#include <optional>

namespace murivane {

// What a start with --next, --previous or --exit asks of the instance serving its folder: the
// tray menu's items of those names. The values are the codes sent between the two processes.
enum class InstanceCommand : char { Next = 'N', Previous = 'P', Exit = 'X' };

// The command a received code names; none for any other code (it comes from outside).
inline std::optional<InstanceCommand> instanceCommandFromCode(long code) {
  for (InstanceCommand command :
       {InstanceCommand::Next, InstanceCommand::Previous, InstanceCommand::Exit})
    if (code == static_cast<long>(command)) return command;
  return std::nullopt;
}

}  // namespace murivane
