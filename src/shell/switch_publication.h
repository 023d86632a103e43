#pragma once
// `SwitchPublication`: the running publication is replaced by another in
// the same process and window. The file is looked for as given, then by its
// name in the executable's folder, then along the search path; when it is
// nowhere, [LastError] says "File not found!" and the old publication goes
// on. Otherwise the close query runs (a veto keeps the old publication),
// the old publication is closed and destroyed, and the new one is opened,
// shown and painted as at start.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::shell {

// `SwitchOptions` bits.
inline constexpr int kSwitchRecentre = 1;       // the old WindowStyle was 1 or 3
inline constexpr int kSwitchClearVariables = 2; // CLEARVARS
inline constexpr int kSwitchCloseWindows = 4;   // CLOSEWINDOWS

int SwitchOptionsFor(int windowStyle, bool clearVariables, bool closeWindows);

// The host path of `file` (a Windows path as a script gives it), or nullopt.
// `searchPath` is the system path (":"-separated host folders).
std::optional<std::filesystem::path>
ResolvePublicationFile(std::string_view file, const std::filesystem::path& executableFolder,
                       std::string_view searchPath);

// The state the main window keeps while a switch runs.
struct SwitchState {
    bool switching = false;
    int options = 0;
};

struct SwitchSteps {
    std::function<void(std::string_view text)> setLastError;
    std::function<bool()> closeQuery;
    // The close handler, hiding the page container, freeing the pages, the
    // destroy handler, the window region and frame styles put back.
    std::function<void()> closeOldPublication;
    // Creation, showing and the first paint of the new publication; a
    // ".pkg" file is opened as a package.
    std::function<void(const std::filesystem::path& file)> openNewPublication;
};

// False when the file was not found or the close query vetoed.
bool SwitchPublication(std::string_view file, bool clearVariables, bool closeWindows,
                       int windowStyle, const std::filesystem::path& executableFolder,
                       std::string_view searchPath, SwitchState& state, const SwitchSteps& steps);

// The system path of this process.
std::string SystemSearchPath();

} // namespace quarvel::shell
