#pragma once
// The player's own sound levels, per line: the master level scales all of
// the player's sound, and the wave, MIDI and CD lines their own devices.
// They never touch the desktop's mixer: a publication must not change the
// reader's system volume. Levels are kept as 16-bit values (0 to 65535);
// scripts see 0 to 255.

#include <functional>
#include <optional>
#include <string_view>

namespace quarvel::media {

enum class SoundLine { Master, Wave, Midi, CD };

// The line a name selects (without regard to case): "Wave", "Midi", "CD"
// and "Aux" (the CD line) are the player's; "LineIn", "Microphone", "DAT"
// and "Auxiliary" are lines the player has none of (nothing); every other
// name is the master level.
std::optional<SoundLine> LineOfName(std::string_view name);

// GetVolume: 0 to 255; 0 for a line the player does not have.
int GetLineVolume(std::string_view name);
// SetVolume: `volume` times 257, kept to 16 bits; nothing for a line the
// player does not have.
void SetLineVolume(std::string_view name, int volume);

// The level a device of that line plays at, as a percentage of the file's
// own (master times line).
double DevicePercent(SoundLine line);
// Called after every change of a level (the devices apply it).
void SetLevelObserver(std::function<void()> observer);

} // namespace quarvel::media
