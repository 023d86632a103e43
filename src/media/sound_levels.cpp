/*
 * Keeps one 16-bit level for each sound line and turns script names and values into them. Setting
 * a level stores it and then runs the observer, which can ask DevicePercent for the new mix. The
 * state is process-wide and has no lock.
 */
#include "media/sound_levels.h"

#include "platform/codepage.h"

#include <array>
#include <cstdint>

namespace quarvel::media {

namespace {

// 255 * 257, so the highest script value lands exactly on the full level.
constexpr int kFullLevel = 65535;

std::array<int, 4>& Levels() {
    static std::array<int, 4> levels{kFullLevel, kFullLevel, kFullLevel, kFullLevel};
    return levels;
}

std::function<void()>& Observer() {
    static std::function<void()> observer;
    return observer;
}

} // namespace

std::optional<SoundLine> LineOfName(std::string_view name) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    if (codePage.equalsNoCase(name, "Wave")) {
        return SoundLine::Wave;
    }
    if (codePage.equalsNoCase(name, "Midi")) {
        return SoundLine::Midi;
    }
    if (codePage.equalsNoCase(name, "CD") || codePage.equalsNoCase(name, "Aux")) {
        return SoundLine::CD;
    }
    // Tested before the fallback below, or these names would change the master level.
    for (const std::string_view absent : {"LineIn", "Microphone", "DAT", "Auxiliary"}) {
        if (codePage.equalsNoCase(name, absent)) {
            return std::nullopt;
        }
    }
    return SoundLine::Master;
}

int GetLineVolume(std::string_view name) {
    const auto line = LineOfName(name);
    return line ? Levels()[static_cast<int>(*line)] / 257 : 0;
}

void SetLineVolume(std::string_view name, int volume) {
    const auto line = LineOfName(name);
    if (!line) {
        return;
    }
    // 128 is stored as 32896 and reads back as 128. Values outside 0 to 255 wrap: 256 gives 65792,
    // kept as 256, which reads back as 0.
    Levels()[static_cast<int>(*line)] =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(volume) * 257u);
    if (Observer()) {
        Observer()();
    }
}

double DevicePercent(SoundLine line) {
    // Index 0 is SoundLine::Master. With master and wave both set to 128, a wave device gets about
    // 25.2 percent; for Master itself the level counts once.
    const double master = Levels()[0] / double(kFullLevel);
    const double own =
        line == SoundLine::Master ? 1.0 : Levels()[static_cast<int>(line)] / double(kFullLevel);
    return 100.0 * master * own;
}

void SetLevelObserver(std::function<void()> observer) {
    Observer() = std::move(observer);
}

} // namespace quarvel::media
