/*
 * Passes three picture commands on to the named object, provided it offers the matching class
 * interface; otherwise nothing is called.
 */
#include "commands/picture_commands.h"

#include "commands/object_lookup.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "engine/services/picture_objects.h"

namespace quarvel::commands {
namespace {

// GIFPlay "name", loops.
void GIFPlay(engine::CommandContext& c) {
    if (auto* animator = FindObjectAs<engine::AnimatedPicture>(c, c.P(1))) {
        // A loop count that is not a number is read as 0, and the animator decides what that
        // means.
        animator->gifPlay(engine::ReadInteger(c.P(2)));
    }
}

// GIFStop "name".
void GIFStop(engine::CommandContext& c) {
    if (auto* animator = FindObjectAs<engine::AnimatedPicture>(c, c.P(1))) {
        animator->gifStop();
    }
}

// PictureMagnify "name", percent.
void PictureMagnify(engine::CommandContext& c) {
    // Zooming asks for a different interface than the GIF commands, so an object may answer to one
    // and not the other.
    if (auto* picture = FindObjectAs<engine::ZoomablePicture>(c, c.P(1))) {
        picture->pictureMagnify(engine::ReadInteger(c.P(2)));
    }
}

} // namespace

void RegisterPictureCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::GIFPlay, &GIFPlay);
    handlers.Set(engine::code::GIFStop, &GIFStop);
    handlers.Set(engine::code::PictureMagnify, &PictureMagnify);
}

} // namespace quarvel::commands
