#pragma once
// The media commands of the animation players: PlayFlicFile,
// PlayCartoonFile and StopMedia. They hand their arguments to the host's
// media service; none of them stops the script.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterMediaCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
