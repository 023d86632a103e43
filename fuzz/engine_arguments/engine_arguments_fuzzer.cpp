// Command lines through the command word, the argument split and the
// preparation of every parameter type. The first byte picks the built-in
// command whose parameter types are used; the rest is the line. The line is
// prepared again through a line cache, with the store changed between runs,
// and must give what preparing it from its text gives.

#include "engine/arguments.h"
#include "engine/command_table.h"
#include "engine/line_cache.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quarvel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CommandTable* table = [] {
        static CommandTable t;
        RegisterBuiltInActions(t);
        return &t;
    }();
    if (size == 0) {
        return 0;
    }
    const ActionGroupRec& group = *table->BuiltInGroup();
    const ActionRec& action = group.Actions[data[0] % group.Actions.size()];
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

    testing::FakeHost host;
    host.embedded["logo.bmp"] = "C:\\Pics\\logo.bmp";
    VariableStore variables(host);
    variables.setShowErrors(false);
    variables.SetVariable("a", "1+2");
    variables.SetVariable("i", "3");
    variables.SetVariable("bang", "!x");
    variables.SetVariable("name", "[a]");

    std::string_view word = CommandWord(line);
    (void)table->FindAction(word);

    PreparedArguments args;
    const auto error = PrepareArguments(line, action, variables, args);
    if (error && error->compare(0, line.size(), line) != 0) {
        __builtin_trap(); // every preparation error starts with the line
    }
    if (args.Count < 0 || args.Count > kMaxParams) {
        __builtin_trap();
    }

    const ArgumentViews split = SplitArgumentViews(line);
    LineCache cache;
    PreparedArguments cached;
    auto sameAsFromText = [&] {
        PreparedArguments fresh;
        const auto expected = PrepareArguments(line, split, action, variables, fresh);
        const auto got = PrepareArguments(line, split, action, variables, cached, &cache);
        if (expected != got || fresh.Count != cached.Count) {
            __builtin_trap();
        }
        for (int n = 1; n <= kMaxParams; ++n) {
            if (fresh.P(n) != cached.P(n) || fresh.IsLiteral(n) != cached.IsLiteral(n)) {
                __builtin_trap(); // the cache changed what an argument reads
            }
        }
    };
    sameAsFromText();
    sameAsFromText();
    variables.SetVariable("i", "-12"); // a value changes
    variables.SetVariable("a", "");    // one goes
    variables.SetVariable("A", "40");  // and comes back in another case
    variables.SetVariable("w", "5");   // one is created
    sameAsFromText();
    variables.clearSilently(); // all go
    variables.SetVariable("name", "x");
    sameAsFromText();
    return 0;
}
