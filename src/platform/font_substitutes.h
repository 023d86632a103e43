#pragma once
// Windows font names to the installed fonts that stand in for them. One
// table for every text the player draws (captions, dialogs, rich text):
// metric-compatible fonts where they exist (Liberation for Arial, Times
// New Roman and Courier New), the closest installed design elsewhere.

#include <string_view>

namespace quarvel::platform {

// The installed family for a Windows family name (compared without regard
// to case); a name the table does not know is returned unchanged, for the
// publication's own fonts and for fontconfig to resolve.
std::string_view InstalledFontFamily(std::string_view windowsFamily);

} // namespace quarvel::platform
