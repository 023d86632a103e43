/*
 * Goes through the line once and builds one argument at a time, which is handed over at an
 * unquoted blank or at the end of the line.
 */
#include "platform/windows_command_line.h"

namespace quarvel::platform {

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char ch = line[i];
        if (!quoted && (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r')) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        // Set before quotes are looked at, so a bare "" gives an empty argument instead of none.
        inArgument = true;
        if (ch == '\\') {
            std::size_t count = 0;
            while (i < line.size() && line[i] == '\\') {
                ++count;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                // Three backslashes before a quote give one backslash and a literal quote. Two
                // give one backslash and leave the quote unread for the next round.
                current.append(count / 2, '\\');
                if (count % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
            } else {
                current.append(count, '\\');
            }
            continue;
        }
        if (ch == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                current.push_back('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        current.push_back(ch);
        ++i;
    }
    // Also reached inside an unclosed quote, which runs to the end of the line.
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

} // namespace quarvel::platform
