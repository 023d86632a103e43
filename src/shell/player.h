#pragma once
// The player's process: run mode, main window, event loop and exit status.

#include "shell/command_line.h"

#include <filesystem>

namespace quarvel::shell {

// Exit statuses of the player.
inline constexpr int kExitEnded = 0;
inline constexpr int kExitNotStarted = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitAfterTimeout = 3;

// Plays the publication the command line names (or the archive appended to
// `playerFile`) inside the running QApplication; returns the exit status.
int RunPlayer(const CommandLine& line, const std::filesystem::path& playerFile);

} // namespace quarvel::shell
