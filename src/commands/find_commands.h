#pragma once
// The find commands: Find, FindFirst and FindNext. The find form comes
// through the engine's host, so it searches the pages being shown and speaks
// the publication's language strings.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterFindCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
