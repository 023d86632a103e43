#pragma once
// The media commands: sound, video, flic and cartoon files, StopMedia,
// MCICommand, tones, system sounds, volumes, and the timer and media player
// objects' commands. They hand their arguments to the host's media service;
// none of them stops the script (failures go to [LastError]).

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterMediaCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
