#pragma once
// The key text of SendKeys: preparation (bytes of 128 and above as Alt plus
// their code on the numeric keypad, the modifier characters made literal,
// the {ShiftDn}…{AltUp} words turned into modifier groups and unclosed
// groups closed) and the reading of the prepared text into key strokes.

#include "engine/services/programs.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::commands {

std::string PrepareKeys(std::string_view keys);

// What typing the prepared text gives before any key is sent: the strokes,
// and whether an unknown key name was met (typing goes on past it) or a "{"
// was left open (typing stops there).
struct KeyPlan {
    std::vector<engine::KeyStroke> strokes;
    bool invalidKey = false;
    bool missingBrace = false;
};

// `decode` turns one byte of the code page into its character.
KeyPlan PlanKeys(std::string_view prepared, char32_t (*decode)(unsigned char));

// Whether `upperName` is in the key-name table ("BKSP", "F12", "N5", …).
bool IsKeyName(std::string_view upperName);

} // namespace quarvel::commands
