/*
 * Turns the user variables into lines of text and back, and carries out the commands that touch
 * the whole store. Saving formats a copy of the variables and writes it through the host; loading
 * parses the file and stores pair after pair. Removal means setting a variable to an empty text,
 * which also notifies the objects. Since that changes the store, the loops over variables run on
 * the copy that userVariables returns.
 */
#include "engine/variable_commands.h"

#include "engine/integer_text.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"

#include <algorithm>

namespace quarvel::engine {
namespace {

// Replaces from left to right in one pass without searching the inserted text again. `from` must
// not be empty, or the search would not advance.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string::npos;
         start = found + from.size()) {
        out.append(text, start, found - start);
        out.append(to);
    }
    // After a match `start` is at least from.size(), so 0 means nothing was found and the text can
    // stay as it is.
    if (start == 0) {
        return;
    }
    out.append(text, start);
    text = std::move(out);
}

// DeleteArray visits every index up to its count, telling the objects about
// each; past this many indexes only variables that exist are removed, so
// that a huge count cannot stall the program.
constexpr std::int64_t kDeleteArrayVisitLimit = 100'000;

} // namespace

std::string FormatVariablesFile(std::span<const Variable> variables) {
    std::string out;
    auto appendEscaped = [&out](std::string_view text) {
        for (char c : text) {
            if (c == '\r') {
                out.append("[#13]");
            } else if (c == '\n') {
                out.append("[#10]");
            } else {
                out.push_back(c);
            }
        }
    };
    for (const Variable& variable : variables) {
        appendEscaped(variable.name);
        out.push_back('=');
        appendEscaped(variable.value);
        out.append("\r\n");
    }
    return out;
}

std::vector<Variable> ParseVariablesFile(std::string_view bytes) {
    std::vector<Variable> variables;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // a line ends at CR, LF or CR LF
        std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r') {
            ++pos;
        }
        // Takes the LF that ended the line itself or the one right after its CR, so CR LF counts
        // as one line end. In "a=1\r\nb=2" the line ends at 3, and pos moves to 4 and then to 5.
        if (pos < bytes.size() && bytes[pos] == '\n' && (pos == end || bytes[end] == '\r')) {
            ++pos;
        }

        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            continue;
        }
        // The first "=" divides the line, so a value may contain more of them: "x=a=b" stores
        // "a=b" under x.
        Variable variable{std::string(line.substr(0, equals)),
                          std::string(line.substr(equals + 1))};
        ReplaceAll(variable.value, "[#13]", "\r");
        ReplaceAll(variable.value, "[#10]", "\n");
        variables.push_back(std::move(variable));
    }
    return variables;
}

void SaveVariables(VariableStore& store, std::string_view fileName) {
    std::vector<Variable> variables = store.userVariables();
    int error = store.host().files().writeFileAtomically(fileName, FormatVariablesFile(variables));
    store.SetLastError(platform::ErrorCodeText(error));
}

void LoadVariables(VariableStore& store, std::string_view fileName) {
    FileContents file = store.host().files().readFile(fileName);
    if (file.error != 0) {
        store.SetLastError(platform::ErrorCodeText(file.error));
        return;
    }
    // Variables that the file does not name keep their values, and a line with nothing after "="
    // removes the variable it names.
    for (const Variable& variable : ParseVariablesFile(file.bytes)) {
        store.SetVariable(variable.name, variable.value);
    }
    // Done after the loop, so an error text that a read-only name left while loading is cleared as
    // well.
    store.SetLastError("");
}

void ClearVariables(VariableStore& store) {
    for (const Variable& variable : store.userVariables()) {
        store.SetVariable(variable.name, "");
        // a stored name that does not read back as itself cannot be removed by name
        store.removeSilently(variable.name);
    }
}

void DeleteArray(VariableStore& store, std::string_view baseName, std::string_view countText) {
    const std::int64_t count = ReadInteger(countText);
    std::string name(baseName);
    const std::size_t baseLength = name.size();
    const std::int64_t visited = std::min(count, kDeleteArrayVisitLimit);
    // The count itself is included: 3 clears base0 to base3. A negative count runs no round and
    // leaves at the test below. Names that do not exist are set too, because SetVariable still
    // notifies for them.
    for (std::int64_t i = 0; i <= visited; ++i) {
        // Cuts off the previous number, so one string serves for every index.
        name.resize(baseLength);
        name.append(std::to_string(i));
        store.SetVariable(name, "");
    }
    if (count <= visited) {
        return;
    }
    // The rest: the existing variables base<i> with visited < i <= count.
    for (const Variable& variable : store.userVariables()) {
        if (variable.name.size() <= baseLength ||
            !platform::CurrentCodePage().equalsNoCase(
                std::string_view(variable.name).substr(0, baseLength), baseName)) {
            continue;
        }
        std::string_view digits = std::string_view(variable.name).substr(baseLength);
        // Accepts just the spelling std::to_string produces, so base007 is not taken for base7.
        // Ten digits at most also keep std::stoll from overflowing.
        if (digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos ||
            (digits.size() > 1 && digits.front() == '0')) {
            continue;
        }
        std::int64_t index = std::stoll(std::string(digits));
        // Indexes up to `visited` were handled by the first loop; with a count of 250000 this one
        // covers 100001 to 250000.
        if (index > visited && index <= count) {
            store.SetVariable(variable.name, "");
        }
    }
}

} // namespace quarvel::engine
