#pragma once
// Decoding rules for the values of RUNTIME.PUB key lines.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::pubdef {

struct DecodedInteger {
    std::int32_t value = 0;
    // True when the whole value was a number; only then does a minus sign
    // count.
    bool complete = false;
};

// Optional blanks, an optional sign, then decimal digits, or hexadecimal
// digits after "$", "x", "X" or "0x". Reading stops at the first character
// that does not fit and the digits read so far give the value, so "12px" is
// 12 and "-5px" is 5 (the sign is dropped because the value did not decode
// completely). A digit that would overflow 32 bits also stops reading.
DecodedInteger DecodeIntegerValue(std::string_view text);
inline std::int32_t DecodeInteger(std::string_view text) {
    return DecodeIntegerValue(text).value;
}

// True only for "Yes" in any letter case; " Yes", "True" and "1" are false.
bool DecodeBoolean(std::string_view text);

// Multi-line texts are stored on one line with 0xB6 for every line break.
inline constexpr char kStoredLineBreak = static_cast<char>(0xB6);
std::string JoinStoredLines(std::string_view text);

// Variable names are kept with their square brackets: "Name" -> "[Name]".
std::string BracketVariableName(std::string_view text);

// Names of the built-in transition effects, by number (0 is "None").
inline constexpr int kBuiltInEffectCount = 23;
std::string_view BuiltInEffectName(int number); // empty outside 0..22

// A PAGEEFFECT= value: 1..22 becomes that effect's name, other numbers are
// dropped (nullopt), anything that is not a number is an effect name as it
// stands (possibly a plug-in effect).
std::optional<std::string> PageEffectFromValue(std::string_view text);

// EFFECTSPEED= takes 0..10; anything else is dropped.
std::optional<int> EffectSpeedFromValue(std::int32_t value);

// SCREENCOLORS= takes only 2, 16, 256, 32768, 65536 and 16777216.
bool IsAcceptedScreenColors(std::int32_t value);

// PAGEPALETTE=: 256 colour numbers, each followed by one blank. Entry i takes
// red, green and blue from the i-th number; a missing number, or one that is
// not followed by a blank, gives black.
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const PaletteEntry&) const = default;
};
using PageColorTable = std::array<PaletteEntry, 256>;
PageColorTable DecodePagePalette(std::string_view text);

// A colour value holds red in bits 0-7, green in 8-15, blue in 16-23; a
// negative value names a system colour.
inline constexpr std::uint8_t ColorRed(std::int32_t c) {
    return static_cast<std::uint8_t>(c);
}
inline constexpr std::uint8_t ColorGreen(std::int32_t c) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(c) >> 8);
}
inline constexpr std::uint8_t ColorBlue(std::int32_t c) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(c) >> 16);
}

// Transparent-colour settings: the picture's own colour (bottom-left pixel) or
// none.
inline constexpr std::int32_t kOwnTransparentColor = 0x20000000;
inline constexpr std::int32_t kNoTransparentColor = 0x1FFFFFFF;

// Font style bits; higher bits are ignored.
enum FontStyleBits : int {
    kFontBold = 1,
    kFontItalic = 2,
    kFontUnderline = 4,
    kFontStrikeOut = 8,
};

} // namespace quarvel::pubdef
