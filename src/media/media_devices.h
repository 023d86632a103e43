#pragma once
// Sound, MIDI, CD and video files as entries of the media list, tones and
// system sounds.
//
// Each file plays in a device of its own (`MpvDevice`); MIDI files are
// rendered by the synthesiser first and play as sound. A file whose name
// part is already playing is not started again; a wave file stops the wave
// file that plays, a MIDI file the MIDI file. A looping file starts again
// by itself at its end; any other file leaves the list at its end. Video
// shows in a `VideoView` placed in the window given.

#include "media/media_list.h"

#include <QRect>
#include <filesystem>
#include <string>

class QWidget;

namespace quarvel::media {

struct PlayRequest {
    // The file as a host path, already resolved; "cdda://" names the CD.
    std::filesystem::path file;
    MediaMode mode = MediaMode::Normal;
    // Where video goes (none: the file plays as sound).
    QWidget* window = nullptr;
    QRect container; // in `window`'s coordinates
    int x = 0, y = 0, width = 0, height = 0;
};

struct PlayOutcome {
    // The device number; 1 for a looping wave sound; 0 when nothing started.
    int device = 0;
    // Why it did not start: the device's error text (for [LastError]);
    // empty when it started or was already playing.
    std::string error;
};

// Starts the file; with wait mode, returns once it has ended or been
// stopped (window messages keep being processed meanwhile).
PlayOutcome PlayMedia(const PlayRequest& request);

// The list entry of a device number (null: none).
const MediaEntry* EntryOfDevice(int device);
// Where that device is in its file, in milliseconds; -1 for no such device.
double DevicePositionMs(int device);

// A 150-ms tone of `frequency` Hz (kept to 1..32767); returns after it.
void SoundTone(int frequency);
// A system sound by name ("SystemAsterisk", "SystemExclamation",
// "SystemStop", "SystemQuestion", "SystemDefault"): the desktop's sound
// theme's sound where one is installed, else a short tone.
void PlaySystemSound(std::string_view name);

// Where the placed video of `request` goes in the window: -1 for the width
// or height takes the video's own, -1 for x or y centres it in the
// container.
QRect VideoRect(const PlayRequest& request, int videoWidth, int videoHeight);

} // namespace quarvel::media
