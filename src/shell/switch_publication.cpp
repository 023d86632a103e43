/*
 * Finds the file of another publication and carries out the exchange as a fixed series of steps
 * supplied by the caller. The file is resolved before the old publication is touched, so a missing
 * one leaves it running undisturbed. The caller's SwitchState is filled before the close query, so
 * the steps can read the options from it, and is cleared when they are done. A step may be left
 * empty; an empty close query counts as consent.
 */
#include "shell/switch_publication.h"

#include "platform/error_codes.h"
#include "platform/paths.h"

#include <cstdlib>

namespace quarvel::shell {
namespace {

// With the error_code overload a folder that cannot be read gives false instead of an exception.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// A name in a host folder, matched case-insensitively as the Windows view
// does.
std::optional<std::filesystem::path> InFolder(const std::filesystem::path& folder,
                                              const std::string& name) {
    if (folder.empty() || name.empty()) {
        return std::nullopt;
    }
    if (IsFile(folder / name)) {
        return folder / name;
    }
    // Reached only when the exact spelling is not there. The folder goes to its Windows form and
    // back with the name appended, so that the platform's path lookup can settle on a file whose
    // case differs.
    if (const std::optional<std::string> windows = platform::ToWindowsPath(folder)) {
        const platform::HostPath host =
            platform::ToHostPath(platform::WithTrailingBackslash(*windows) + name);
        if (host.ok() && IsFile(host.path)) {
            return host.path;
        }
    }
    return std::nullopt;
}

} // namespace

// Window style 3 with clearVariables but not closeWindows gives 1 | 2 = 3.
int SwitchOptionsFor(int windowStyle, bool clearVariables, bool closeWindows) {
    int options = 0;
    if (windowStyle == 1 || windowStyle == 3) {
        options |= kSwitchRecentre;
    }
    if (clearVariables) {
        options |= kSwitchClearVariables;
    }
    if (closeWindows) {
        options |= kSwitchCloseWindows;
    }
    return options;
}

std::optional<std::filesystem::path>
ResolvePublicationFile(std::string_view file, const std::filesystem::path& executableFolder,
                       std::string_view searchPath) {
    if (file.empty()) {
        return std::nullopt;
    }
    if (platform::HasFolderPart(file)) {
        const platform::HostPath host = platform::ToHostPath(file);
        if (host.ok() && IsFile(host.path)) {
            return host.path;
        }
    }
    const std::string name = platform::FileNamePart(file);
    if (name.empty()) {
        return std::nullopt;
    }
    if (auto found = InFolder(executableFolder, name)) {
        return found;
    }
    // For "/usr/bin::/opt" this tries /usr/bin, skips the empty part, then tries /opt and stops,
    // as no colon is left.
    while (!searchPath.empty()) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        if (!folder.empty()) {
            if (auto found = InFolder(std::filesystem::path(std::string(folder)), name)) {
                return found;
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        searchPath.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

bool SwitchPublication(std::string_view file, bool clearVariables, bool closeWindows,
                       int windowStyle, const std::filesystem::path& executableFolder,
                       std::string_view searchPath, SwitchState& state, const SwitchSteps& steps) {
    // Emptied first, so that an error from an earlier command does not outlast a switch that
    // works.
    if (steps.setLastError) {
        steps.setLastError("");
    }
    const std::optional<std::filesystem::path> resolved =
        ResolvePublicationFile(file, executableFolder, searchPath);
    if (!resolved) {
        if (steps.setLastError) {
            steps.setLastError(platform::ErrorCodeText(platform::err::FileNotFound));
        }
        return false;
    }
    state.switching = true;
    state.options = SwitchOptionsFor(windowStyle, clearVariables, closeWindows);
    bool switched = false;
    if (!steps.closeQuery || steps.closeQuery()) {
        if (steps.closeOldPublication) {
            steps.closeOldPublication();
        }
        if (steps.openNewPublication) {
            steps.openNewPublication(*resolved);
        }
        // Says that the old publication was given up, not that the new one opened: the open step
        // returns nothing, so its caller has to note a failure itself.
        switched = true;
    }
    state.switching = false;
    state.options = 0;
    return switched;
}

std::string SystemSearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "";
}

} // namespace quarvel::shell
