#include "commands/media_commands.h"

#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"

namespace quarvel::commands {
namespace {

int Number(const engine::CommandContext& c, int n) {
    return engine::ReadInteger(c.P(n));
}

// PlayFlicFile x, y, width, height, file, repeat count, options.
void PlayFlicFile(engine::CommandContext& c) {
    engine::FlicPlay request;
    request.x = Number(c, 1);
    request.y = Number(c, 2);
    request.width = Number(c, 3);
    request.height = Number(c, 4);
    request.file = c.P(5);
    request.repeatCount = Number(c, 6);
    request.options = c.P(7);
    c.host().media().playFlic(request);
}

// PlayCartoonFile start x, start y, end x, end y, file, passes, frame delay, options.
void PlayCartoonFile(engine::CommandContext& c) {
    engine::CartoonPlay request;
    request.startX = Number(c, 1);
    request.startY = Number(c, 2);
    request.endX = Number(c, 3);
    request.endY = Number(c, 4);
    request.file = c.P(5);
    request.passes = Number(c, 6);
    request.frameDelay = Number(c, 7);
    request.options = c.P(8);
    c.host().media().playCartoon(request);
}

// StopMedia "SOUND" | "VIDEO" | file | "".
void StopMedia(engine::CommandContext& c) {
    c.host().media().stopMedia(c.P(1));
}

} // namespace

void RegisterMediaCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::PlayFlicFile, &PlayFlicFile);
    handlers.Set(engine::code::PlayCartoonFile, &PlayCartoonFile);
    handlers.Set(engine::code::StopMedia, &StopMedia);
}

} // namespace quarvel::commands
