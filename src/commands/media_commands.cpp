/*
 * Turns numbered script arguments into calls on the host's media service or on a page object. The
 * file players fill a request from the arguments in order and hand it over in one call, while the
 * timer and player commands first look their object up by name. Errors come back as text or as a
 * number and are put where the script can read them. Registration at the end ties each command
 * code to its function, and nothing here keeps state between calls.
 */
#include "commands/media_commands.h"

#include "commands/object_lookup.h"
#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "engine/services/media_objects.h"
#include "engine/variables.h"

#include <cstdlib>

namespace quarvel::commands {
namespace {

// Reads argument n by the engine's integer rule, so text that is no number counts as 0 and does
// not stop the command.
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

// PlaySoundFile file, options.
void PlaySoundFile(engine::CommandContext& c) {
    // An empty text means success, and then [LastError] keeps whatever an earlier command left
    // there; only a failure overwrites it.
    const std::string error = c.host().media().playSound(c.P(1), c.P(2));
    if (!error.empty()) {
        c.SetLastError(error);
    }
}

// PlayVideoFile x, y, width, height, file, options.
void PlayVideoFile(engine::CommandContext& c) {
    engine::VideoPlay request;
    request.x = Number(c, 1);
    request.y = Number(c, 2);
    request.width = Number(c, 3);
    request.height = Number(c, 4);
    request.file = c.P(5);
    request.options = c.P(6);
    // Reported like a sound: [LastError] changes only when the returned text is not empty.
    const std::string error = c.host().media().playVideo(request);
    if (!error.empty()) {
        c.SetLastError(error);
    }
}

// MCICommand text: [MCIResult], [MCIResponse] and [LastError].
void MCICommand(engine::CommandContext& c) {
    const engine::DeviceCommandResult result = c.host().media().deviceCommand(c.P(1));
    // Both variables are written after success and failure alike, so a script never reads the
    // values of an earlier command.
    c.variables().SetVariable("MCIResult", std::to_string(result.error));
    c.variables().SetVariable("MCIResponse", result.response);
    // Unlike the sound and video commands, this one also empties [LastError] on success, that is
    // when the error number is 0.
    c.SetLastError(result.error == 0 ? std::string() : result.errorText);
}

// PlayTone frequency (its absolute value).
void PlayTone(engine::CommandContext& c) {
    // Widened to long long before the sign is dropped, because the absolute value of the smallest
    // int does not fit in an int. The cap then makes the cast back safe to represent: -440 plays
    // as 440, and 40000 as 32767.
    const long long frequency = Number(c, 1);
    c.host().media().playTone(static_cast<int>(std::min(std::llabs(frequency), 32767LL)));
}

void SoundBuzzer(engine::CommandContext& c) {
    // A fixed tone through the same service call as PlayTone, with no argument read.
    c.host().media().playTone(100);
}

void SystemSound(engine::CommandContext& c) {
    c.host().media().systemSound(c.P(1));
}

// GetVolume line, variable.
void GetVolume(engine::CommandContext& c) {
    // The 2 is the position of the argument that names the result variable, not a value.
    c.SetResult(2, std::to_string(c.host().media().volume(c.P(1))));
}

// SetVolume line, volume.
void SetVolume(engine::CommandContext& c) {
    c.host().media().setVolume(c.P(1), Number(c, 2));
}

// TimerStart name, interval.
void TimerStart(engine::CommandContext& c) {
    // A missing name has already been reported by the lookup; an object that is no timer is passed
    // over in silence.
    if (auto* timer = FindObjectAs<engine::TimerObject>(c, c.P(1))) {
        timer->timerStart(Number(c, 2));
    }
}

void TimerStop(engine::CommandContext& c) {
    if (auto* timer = FindObjectAs<engine::TimerObject>(c, c.P(1))) {
        timer->timerStop();
    }
}

// The method is a template argument, so each instantiation is a plain function of the form the
// handler table takes, and the four player commands share one lookup.
template <void (engine::MediaPlayerObject::*action)()>
void MediaPlayerCommand(engine::CommandContext& c) {
    if (auto* player = FindObjectAs<engine::MediaPlayerObject>(c, c.P(1))) {
        (player->*action)();
    }
}

} // namespace

void RegisterMediaCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::PlayFlicFile, &PlayFlicFile);
    handlers.Set(engine::code::PlayCartoonFile, &PlayCartoonFile);
    handlers.Set(engine::code::StopMedia, &StopMedia);
    handlers.Set(engine::code::PlaySoundFile, &PlaySoundFile);
    handlers.Set(engine::code::PlayVideoFile, &PlayVideoFile);
    handlers.Set(engine::code::MCICommand, &MCICommand);
    handlers.Set(engine::code::PlayTone, &PlayTone);
    handlers.Set(engine::code::SoundBuzzer, &SoundBuzzer);
    handlers.Set(engine::code::SystemSound, &SystemSound);
    handlers.Set(engine::code::GetVolume, &GetVolume);
    handlers.Set(engine::code::SetVolume, &SetVolume);
    handlers.Set(engine::code::TimerStart, &TimerStart);
    handlers.Set(engine::code::TimerStop, &TimerStop);
    using P = engine::MediaPlayerObject;
    // A further player command without arguments needs only a line here, provided its method takes
    // nothing and returns void.
    handlers.Set(engine::code::MediaPlayerPlay, &MediaPlayerCommand<&P::mediaPlayerPlay>);
    handlers.Set(engine::code::MediaPlayerStop, &MediaPlayerCommand<&P::mediaPlayerStop>);
    handlers.Set(engine::code::MediaPlayerPause, &MediaPlayerCommand<&P::mediaPlayerPause>);
    handlers.Set(engine::code::MediaPlayerRewind, &MediaPlayerCommand<&P::mediaPlayerRewind>);
}

} // namespace quarvel::commands
