// Runs arbitrary script text through the variable store against the fake
// host: variable assignments, substitution in every mode, and a save/load
// round trip of the variables file.
//
// Input: the first byte selects the options; the rest is split at NUL
// bytes. Every piece but the last is an assignment "name=value" (or a name
// alone, which removes); the last piece is the text to substitute.
#include "engine/variable_commands.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace quarvel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t flags = data[0];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos) {
            pieces.push_back(input.substr(start));
            break;
        }
        pieces.push_back(input.substr(start, end - start));
        start = end + 1;
    }

    testing::FakeHost host;
    VariableStore store(host);
    store.setShowErrors(flags & 4);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        std::string_view piece = pieces[i];
        std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            store.SetVariable(piece, "");
        } else {
            // Values are capped so that a text of many references to one
            // value stays within the fuzzer's memory limit; the tests cover
            // megabyte values.
            store.SetVariable(piece.substr(0, equals), piece.substr(equals + 1, 4096));
        }
    }

    const std::string_view text = pieces.back();
    const SubstituteOptions options{.emptyReadsZero = (flags & 1) != 0,
                                    .nameMode = (flags & 2) != 0};
    const std::string result = store.Substitute(text, options);
    // Text without "[" is copied up to the first "]".
    if (text.find('[') == std::string_view::npos && result != text.substr(0, text.find(']'))) {
        std::abort();
    }
    (void)store.GetVariable(text);
    store.SetVariable(text, result);

    // No stored variable is empty, and every one reads back by its own name.
    for (const Variable& variable : store.userVariables()) {
        if (variable.value.empty() || store.findUser(variable.name) == nullptr) {
            std::abort();
        }
    }

    if (flags & 8) {
        SaveVariables(store, "C:\\vars.txt");
        ClearVariables(store);
        // Each removal goes through SetVariable by the stored name; a name
        // holding brackets substitutes to another name, and a refused write
        // there records [LastError]. Nothing else may be left.
        const std::size_t left = store.userCount();
        if (left > 1 || (left == 1 && store.findUser("LastError") == nullptr)) {
            std::abort();
        }
        LoadVariables(store, "C:\\vars.txt");
    }
    if (flags & 16) {
        DeleteArray(store, text.substr(0, 16), std::string_view(result).substr(0, 2));
    }
    return 0;
}
