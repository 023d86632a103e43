#pragma once
// The commands of pictures and animators: GIFPlay, GIFStop and
// PictureMagnify. The objects come by name through the engine's host.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterPictureCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
