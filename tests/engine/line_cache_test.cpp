// A line keeps where its variables resolved between its runs; everything that
// happens to the store between two runs of the line shows in the next run.

#include "engine/script_runner.h"
#include "engine/variable_commands.h"
#include "script_host.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::engine {
namespace {

using testing::ScriptHost;

class LineCacheTest : public ::testing::Test {
protected:
    LineCacheTest() {
        host.engine = &engine;
        variables.setShowErrors(false);
    }

    ScriptHost host;
    VariableStore variables{host};
    ScriptEngine engine{host, variables};
};

// The body runs five times; after its last line the store is changed behind
// the script's back: variables created, one removed and created again under
// another letter case, the store cleared, variables created anew (their
// entries may sit where the cleared ones were).
TEST_F(LineCacheTest, CachedLinesSeeVariablesCreatedClearedAndRenamed) {
    const std::string script = "Loop \"1\" \"5\" \"[i]\"\r\n"
                               "SetVar \"[seen]\" \"<[v]|[W]|[#65]>\"\r\n"
                               "Math \"[v]+[w]\" \"0\" \"[sum]\"\r\n"
                               "SetVar \"[last]\" \"[sum]\"\r\n"
                               "EndLoop\r\n";
    struct Seen {
        std::string i, seen, sum, last;
    };
    std::vector<Seen> runs;
    host.onPump = [&] {
        // After the body's last line; the finished loop passes it once more,
        // skipping it, with the same [i]: that pass is no run.
        const std::string i = variables.GetVariable("i");
        if (engine.CurrentRun()->CurLine() != "SetVar \"[last]\" \"[sum]\"" ||
            (!runs.empty() && runs.back().i == i)) {
            return;
        }
        runs.push_back({i, variables.GetVariable("seen"), variables.GetVariable("sum"),
                        variables.GetVariable("last")});
        switch (runs.size()) {
        case 1: // created
            variables.SetVariable("v", "2");
            variables.SetVariable("w", "3");
            break;
        case 2: // removed and created again in another case; [seen] renamed
            variables.SetVariable("v", "");
            variables.SetVariable("V", "7");
            variables.SetVariable("SEEN", "renamed");
            break;
        case 3: // cleared (the loop's own variable comes back)
            ClearVariables(variables);
            variables.SetVariable("i", "3");
            break;
        case 4: // created anew after the clear
            variables.SetVariable("w", "40");
            variables.SetVariable("v", "-1");
            break;
        default:
            break;
        }
    };
    engine.RunActionScript(script, false, false, -1, "");
    EXPECT_EQ(variables.GetVariable("LastError"), "");

    ASSERT_EQ(runs.size(), 5u);
    const Seen expected[] = {
        {"1", "<||A>", "0", "0"}, {"2", "<2|3|A>", "5", "5"},     {"3", "<7|3|A>", "10", "10"},
        {"4", "<||A>", "0", "0"}, {"5", "<-1|40|A>", "39", "39"},
    };
    for (std::size_t n = 0; n < runs.size(); ++n) {
        EXPECT_EQ(runs[n].seen, expected[n].seen) << "run " << n + 1;
        EXPECT_EQ(runs[n].sum, expected[n].sum) << "run " << n + 1;
        EXPECT_EQ(runs[n].last, expected[n].last) << "run " << n + 1;
    }
    // A cached write gives the name the letter case the line uses.
    std::vector<std::string> names;
    for (const Variable& variable : variables.userVariables()) {
        names.push_back(variable.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"i", "seen", "sum", "last", "w", "v"}));
}

// A line whose name reads another variable ([Item[i]]) resolves afresh on
// every run; a system variable read by a line gives way to nothing cached.
TEST_F(LineCacheTest, InnerReferencesAndSystemVariablesAreReadEveryRun) {
    const std::string script = "Loop \"1\" \"3\" \"[i]\"\r\n"
                               "SetVar \"[Item[i]]\" \"[i]:[Self]\"\r\n"
                               "EndLoop\r\n";
    host.onPump = [&] {
        if (engine.CurrentRun()->CurLine().starts_with("SetVar")) {
            variables.setSelfName("run" + variables.GetVariable("i"));
        }
    };
    engine.RunActionScript(script, false, false, -1, "first");
    EXPECT_EQ(variables.GetVariable("Item1"), "1:first");
    EXPECT_EQ(variables.GetVariable("Item2"), "2:run1");
    EXPECT_EQ(variables.GetVariable("Item3"), "3:run2");
}

} // namespace
} // namespace quarvel::engine
