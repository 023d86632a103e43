#pragma once
// The message and input dialog commands: AlertBox, MessageBox, InputBox and
// FolderBox. Their dialogs come through the engine's host, so they show the
// publication's language strings and pictures and answer under --headless.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterDialogCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
