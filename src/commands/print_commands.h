#pragma once
// The printing commands: PrintPage, PrintImageFile, PrintImageFileWH,
// PrintTextFile, PrintDataFile and PrintSetup, through the host's printing.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterPrintCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
