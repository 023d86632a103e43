#pragma once
// How the process was started: a normal publication, or one of the
// screen-saver modes that an executable named *.scr is started in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::shell {

enum class RunMode : std::uint8_t {
    Normal = 0,
    Settings = 1,       // .scr without argument: the "Config" page
    SettingsChild = 2,  // "/C": settings, the previous foreground window re-enabled at close
    ScreenSaver = 3,    // "/S" or any other letter
    Preview = 4,        // "/P <handle>": preview inside the given window
    PasswordChange = 5, // "/A <handle>"
};

struct StartMode {
    RunMode mode = RunMode::Normal;
    // The handle after "/P" or "/A" (second argument, decimal); 0 if missing or not a number.
    std::uint64_t screenSaverParent = 0;
    // Modes 2 and 3 remember the window that was in front at start.
    bool savesPreviousForeground = false;
};

// `executable` is the file whose extension decides (PUBLICATION or the
// player itself); `arguments` are the publication's arguments.
StartMode DeriveStartMode(std::string_view executable, const std::vector<std::string>& arguments);

// Modes 4 and 5 need a parent window; without one they start normally.
bool RunsWithoutMainWindow(const StartMode& start);

} // namespace quarvel::shell
