#pragma once
// The macro rules: what another program's execute request does with its
// lines. An empty line is skipped; a line that begins with "[" names a
// variable, whose value becomes the macro item's text; any other line runs
// as a script of its own. The request's size is bounded before anything runs.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace quarvel::shell {

// The largest request answered: this many lines, this many bytes in all.
inline constexpr std::size_t kMacroMaxLines = 200'000;
inline constexpr std::size_t kMacroMaxBytes = 4 * 1024 * 1024;

// False when the request is beyond the bounds above.
bool MacroWithinBounds(std::span<const std::string> lines);

struct MacroSteps {
    // The value of a variable named with its brackets.
    std::function<std::string(std::string_view name)> readVariable;
    // Runs one line as a script.
    std::function<void(std::string_view line)> runScript;
    // False once the window began to close: the rest of the lines are left.
    std::function<bool()> stillOpen;
};

// Runs `lines` in order; `item` holds the last variable value asked for.
void RunMacro(std::span<const std::string> lines, std::string& item, const MacroSteps& steps);

// The service name of a publication file: its file name up to the first ".".
std::string MacroServiceName(std::string_view fileName);
// The bus name the publication answers under: "org.quarvel.Macro." and the
// service name with every character outside A-Z, a-z, 0-9 and "_" made "_",
// and "_" before a leading digit (bus name elements allow nothing else).
std::string MacroBusName(std::string_view serviceName);

inline constexpr std::string_view kMacroObjectPath = "/QUARVELDDESERVER";
inline constexpr std::string_view kMacroInterface = "org.quarvel.Macro";
inline constexpr std::string_view kMacroItem = "QUARVELDDEITEM";

} // namespace quarvel::shell
