#include "commands/picture_commands.h"

#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "platform/messages.h"

namespace quarvel::commands {
namespace {

using engine::ObjectCommandOutcome;

// A name that finds no object: the quoted name, "||" and message 251; the
// script goes on. A command given an object of another class does nothing.
void Report(engine::CommandContext& c, ObjectCommandOutcome outcome) {
    if (outcome == ObjectCommandOutcome::NotFound) {
        c.SetLastError("\"" + c.P(1) + "\"||" +
                       platform::Message(platform::msg::ObjectDoesNotExist));
    }
}

// GIFPlay "name", loops.
void GIFPlay(engine::CommandContext& c) {
    Report(c, c.host().pictureObjects().gifPlay(c.P(1), engine::ReadInteger(c.P(2))));
}

// GIFStop "name".
void GIFStop(engine::CommandContext& c) {
    Report(c, c.host().pictureObjects().gifStop(c.P(1)));
}

// PictureMagnify "name", percent.
void PictureMagnify(engine::CommandContext& c) {
    Report(c, c.host().pictureObjects().pictureMagnify(c.P(1), engine::ReadInteger(c.P(2))));
}

} // namespace

void RegisterPictureCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::GIFPlay, &GIFPlay);
    handlers.Set(engine::code::GIFStop, &GIFStop);
    handlers.Set(engine::code::PictureMagnify, &PictureMagnify);
}

} // namespace quarvel::commands
