#pragma once
// The Windows version the player presents to publications: by default the
// NT family, version 5.1, build 2600, the system the registry's pre-filled
// keys describe. --windows-version sets another before anything reads it.
// System variables, the registry's version keys and the "NT family or not"
// decisions all read it here.

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::platform {

struct WindowsVersion {
    int platformId = 2; // the NT family
    int major = 5;
    int minor = 1;
    int build = 2600;
    // "MAJOR.MINOR", as [WindowsVer] and the registry's CurrentVersion show it.
    std::string text() const;
};

const WindowsVersion& PresentedWindowsVersion();
void SetPresentedWindowsVersion(const WindowsVersion& version);
// "MAJOR.MINOR" or "MAJOR.MINOR.BUILD", decimal numbers of 0 to 65535; always
// the NT family. Nullopt for anything else.
std::optional<WindowsVersion> ParseWindowsVersion(std::string_view text);

} // namespace quarvel::platform
