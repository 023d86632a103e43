/*
 * Turns the text of key values into numbers, flags, names and colours. The functions keep no state
 * and do not throw on malformed text: they return a fallback, an empty optional or the part that
 * could be read. DecodeIntegerValue is the base for the effect and palette decoders, which differ
 * in whether they care that the whole text was a number.
 */
#include "pubdef/value_decoding.h"

#include "platform/hex_digit.h"

#include <array>

namespace quarvel::pubdef {
namespace {

using platform::HexDigit;

// Folds only the letters a to z, independent of locale; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char ca = a[i];
        char cb = b[i];
        if (ca >= 'a' && ca <= 'z') {
            ca = static_cast<char>(ca - 'a' + 'A');
        }
        if (cb >= 'a' && cb <= 'z') {
            cb = static_cast<char>(cb - 'a' + 'A');
        }
        if (ca != cb) {
            return false;
        }
    }
    return true;
}

// The position in the list is the effect number, so the order must not change.
constexpr std::array<std::string_view, kBuiltInEffectCount> kEffectNames = {
    "None",           "Dissolve",         "Slide Left",
    "Slide Right",    "Slide Up",         "Slide Down",
    "Explode",        "Implode",          "Weave Horizontal",
    "Weave Vertical", "Split Horizontal", "Split Vertical",
    "Wipe Left",      "Wipe Right",       "Wipe Up",
    "Wipe Down",      "Circle",           "Grow",
    "Blocks",         "Checkerboard",     "Block Dissolve",
    "Fade",           "Transparent",
};

} // namespace

DecodedInteger DecodeIntegerValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Hexadecimal values cover the whole 32 bits (colours such as $FF000000);
    // decimal ones stop before they pass the signed range.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    const std::uint64_t base = hex ? 16 : 10;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i) {
        const int digit =
            hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) {
            break;
        }
        const std::uint64_t next = value * base + static_cast<std::uint64_t>(digit);
        // The digit that passes the limit is not taken: "2147483648" yields 214748364 and is
        // incomplete. "-2147483648" is complete, as its limit is one higher.
        if (next > limit) {
            break;
        }
        value = next;
        ++digits;
    }
    DecodedInteger result;
    // Without a digit, as in "" or "0x", the value is 0 and incomplete. A trailing blank also
    // makes it incomplete.
    result.complete = digits > 0 && i == text.size();
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value. Hexadecimal
    // numbers wrap the same way: "$FFFFFFFF" becomes -1.
    if (result.complete && negative) {
        bits = 0u - bits;
    }
    result.value = static_cast<std::int32_t>(bits);
    return result;
}

bool DecodeBoolean(std::string_view text) {
    return EqualsIgnoringCase(text, "Yes");
}

std::string JoinStoredLines(std::string_view text) {
    std::string out;
    // Only a first estimate, as each line break grows from one byte to two.
    out.reserve(text.size());
    for (char c : text) {
        if (c == kStoredLineBreak) {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string BracketVariableName(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    // Each side is checked on its own, so "[Name" gains only the closing bracket and an empty text
    // becomes "[]".
    if (text.empty() || text.front() != '[') {
        out += '[';
    }
    out += text;
    if (text.empty() || text.back() != ']') {
        out += ']';
    }
    return out;
}

std::string_view BuiltInEffectName(int number) {
    if (number < 0 || number >= kBuiltInEffectCount) {
        return {};
    }
    return kEffectNames[static_cast<std::size_t>(number)];
}

std::optional<std::string> PageEffectFromValue(std::string_view text) {
    const DecodedInteger number = DecodeIntegerValue(text);
    // A partly numeric text such as "3D" is kept whole as a name, while "3" becomes "Slide Right"
    // and "0" is dropped.
    if (!number.complete) {
        return std::string(text);
    }
    if (number.value >= 1 && number.value <= 22) {
        return std::string(BuiltInEffectName(number.value));
    }
    return std::nullopt;
}

std::optional<int> EffectSpeedFromValue(std::int32_t value) {
    if (value < 0 || value > 10) {
        return std::nullopt;
    }
    return value;
}

bool IsAcceptedScreenColors(std::int32_t value) {
    switch (value) {
    case 2:
    case 16:
    case 256:
    case 32768:
    case 65536:
    case 16777216:
        return true;
    default:
        return false;
    }
}

PageColorTable DecodePagePalette(std::string_view text) {
    PageColorTable table{};
    std::size_t position = 0;
    for (PaletteEntry& entry : table) {
        // For "255 65280 " entry 0 becomes pure red and entry 1 pure green; the third search finds
        // no blank and ends the loop. Two blanks in a row enclose an empty number, which decodes
        // to 0 and uses up one black entry.
        const std::size_t blank = text.find(' ', position);
        if (blank == std::string_view::npos) {
            break; // the rest stay black
        }
        const std::int32_t color = DecodeInteger(text.substr(position, blank - position));
        entry = {ColorRed(color), ColorGreen(color), ColorBlue(color)};
        position = blank + 1;
    }
    return table;
}

} // namespace quarvel::pubdef
