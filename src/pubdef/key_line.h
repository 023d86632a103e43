#pragma once
// One line of RUNTIME.PUB decoded through the key table.

#include "pubdef/key_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::pubdef {

struct KeyLine {
    Key number = Key::None; // None: empty value, unknown key or no line
    const KeyInfo* info = nullptr;
    // Text keys only: the value unchanged, with 0xB6 turned into CR LF for
    // "lines" keys and with brackets for variable names.
    std::string text;
    std::int32_t integer = 0; // integer keys
    bool complete = false;    // integer keys: the whole value was a number
    bool boolean = false;     // boolean keys
};

// A line with "=" splits at the first "=": the key is the text before it,
// trimmed, with the "=" (so blanks before the "=" do not matter); the value is the rest, untrimmed.
// A line without "=" is a marker whose key is the trimmed line. An empty value, or a key the table
// does not hold, gives Key::None.
KeyLine DecodeKeyLine(std::string_view line);

// Splits key text and value without looking anything up (for diagnostics and
// for keys read outside the table).
struct SplitLine {
    // Trimmed; for a key line the name before the "=" (blanks before the "="
    // removed), with `hasEquals` standing for the "=" itself.
    std::string_view key;
    bool hasEquals = false;
    std::string_view value;
};
SplitLine SplitKeyLine(std::string_view line);

} // namespace quarvel::pubdef
