#pragma once
// Test media made at test time: tones by sox, clips by ffmpeg, MIDI files
// written here. Files go to the test's temporary folder and are made once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarvel::media {

// A mono 440-Hz wave file of `seconds`.
std::filesystem::path MakeTone(const std::string& name, double seconds);
// A 160x120 test-pattern clip of `seconds` at 10 frames a second, with sound.
std::filesystem::path MakeClip(const std::string& name, double seconds);
// A format-0 MIDI file: `notes` quarter notes at 120 beats a minute.
std::vector<std::uint8_t> MidiTune(int notes);
std::filesystem::path WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

} // namespace quarvel::media
