// Command lines through the command word, the argument split and the
// preparation of every parameter type. The first byte picks the built-in
// command whose parameter types are used; the rest is the line.

#include "engine/arguments.h"
#include "engine/command_table.h"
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
    return 0;
}
