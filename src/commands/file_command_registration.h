#pragma once
// Plugs the file, folder and registry commands into the script engine.

#include "commands/file_command_environment.h"
#include "engine/script_runner.h"

namespace quarvel::commands {

// `base` holds what stays the same for the whole run (the hourglass, the
// port mapping, the archive and registry when not the player's own); the
// publication's folder and the message dialog are taken from the engine's
// host on every command, so a publication switched in place is followed.
// Without ports in `base`, the QUARVEL_DEVICES environment variable maps
// them ("LPT1=/dev/usb/lp0;COM1=/dev/ttyS0").
void RegisterFileCommands(engine::CommandHandlers& handlers, FileCommandEnvironment base = {});

} // namespace quarvel::commands
