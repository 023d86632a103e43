/*
 * Holds the macro rules apart from any bus code: a size check, the loop that hands lines to the
 * caller's callbacks, and the two steps that turn a publication path into a bus name.
 */
#include "shell/macro_lines.h"

namespace quarvel::shell {

bool MacroWithinBounds(std::span<const std::string> lines) {
    if (lines.size() > kMacroMaxLines) {
        return false;
    }
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        bytes += line.size();
        // Tested after each line, so counting stops at the first excess; exactly kMacroMaxBytes
        // still passes.
        if (bytes > kMacroMaxBytes) {
            return false;
        }
    }
    return true;
}

void RunMacro(std::span<const std::string> lines, std::string& item, const MacroSteps& steps) {
    for (const std::string& line : lines) {
        // Asked again before each line, since the line before may have closed the window.
        if (steps.stillOpen && !steps.stillOpen()) {
            return;
        }
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            item = steps.readVariable(line);
        } else {
            steps.runScript(line);
        }
    }
}

std::string MacroServiceName(std::string_view fileName) {
    // Either separator counts: "C:\pub\demo.v2.exe" gives "demo".
    const auto slash = fileName.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        fileName.remove_prefix(slash + 1);
    }
    return std::string(fileName.substr(0, fileName.find('.')));
}

std::string MacroBusName(std::string_view serviceName) {
    std::string element;
    for (const char c : serviceName) {
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        element += allowed ? c : '_';
    }
    // "2nd-try" becomes "_2nd_try", and an empty name becomes "_".
    if (element.empty() || (element.front() >= '0' && element.front() <= '9')) {
        element.insert(element.begin(), '_');
    }
    return std::string(kMacroInterface) + "." + element;
}

} // namespace quarvel::shell
