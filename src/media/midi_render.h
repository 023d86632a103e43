#pragma once
// MIDI files become sound through FluidSynth and the General MIDI bank:
// the whole file is rendered to 16-bit stereo PCM and written as a wave
// file, which then plays through the same device as every other sound.
//
// The bank is found at QUARVEL_SOUNDFONT when that is set, else at the
// Debian paths of timgm6mb-soundfont.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarvel::media {

inline constexpr int kMidiSampleRate = 44100;

// The bank in use; empty when none is installed.
std::filesystem::path SoundFontPath();

// Renders a MIDI file's bytes: interleaved stereo samples. Nothing when the
// bytes are no MIDI file or no bank is installed. Rendering stops after
// `maxSeconds` of sound (a file that never ends).
std::optional<std::vector<std::int16_t>> RenderMidi(std::span<const std::uint8_t> midi,
                                                    double maxSeconds = 3600);

// A RIFF wave file of interleaved 16-bit stereo samples.
std::vector<std::uint8_t> WaveFile(std::span<const std::int16_t> samples, int sampleRate,
                                   int channels);

// Renders `midi` (a host path) into a wave file in the player's temporary
// folder and returns its path; empty with `error` set when it cannot.
std::filesystem::path RenderMidiFile(const std::filesystem::path& midi, std::string& error);

} // namespace quarvel::media
