/*
 * Works out from the executable's name and the arguments which mode the process runs in.
 * DeriveStartMode looks at the arguments only if the extension is .scr; RunsWithoutMainWindow then
 * reads the StartMode it returned.
 */
#include "shell/run_mode.h"

#include <charconv>

namespace quarvel::shell {
namespace {

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool HasScreenSaverExtension(std::string_view path) {
    // The folder part is cut off first, so a dot in a folder name is not taken for the
    // extension's.
    auto slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string_view extension = name.substr(dot);
    // The dot and three characters; this also keeps the indexes below in range.
    if (extension.size() != 4) {
        return false;
    }
    return UpperAscii(extension[1]) == 'S' && UpperAscii(extension[2]) == 'C' &&
           UpperAscii(extension[3]) == 'R';
}

std::uint64_t ParseHandle(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        return 0;
    }
    const std::string& text = arguments[1];
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole argument must be a number: "12ab" stops at the "a" and gives 0, as does a value
    // too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    return value;
}

} // namespace

StartMode DeriveStartMode(std::string_view executable, const std::vector<std::string>& arguments) {
    StartMode start;
    if (!HasScreenSaverExtension(executable)) {
        return start;
    }
    // The letter is the second character, so "/S", "-S" and "/s" are one switch.
    if (arguments.empty() || arguments.front().size() < 2) {
        // A lone "/" has no letter and counts as no argument.
        start.mode = RunMode::Settings;
        return start;
    }
    switch (UpperAscii(arguments.front()[1])) {
    case 'C':
        start.mode = RunMode::SettingsChild;
        start.savesPreviousForeground = true;
        break;
    case 'P':
        start.mode = RunMode::Preview;
        // "/p 1234" gives Preview with parent 1234.
        start.screenSaverParent = ParseHandle(arguments);
        break;
    case 'A':
        start.mode = RunMode::PasswordChange;
        start.screenSaverParent = ParseHandle(arguments);
        break;
    default:
        start.mode = RunMode::ScreenSaver;
        start.savesPreviousForeground = true;
        break;
    }
    return start;
}

bool RunsWithoutMainWindow(const StartMode& start) {
    return (start.mode == RunMode::Preview || start.mode == RunMode::PasswordChange) &&
           start.screenSaverParent != 0;
}

} // namespace quarvel::shell
