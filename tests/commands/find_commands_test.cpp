// Find, FindFirst and FindNext hand their text and scope to the host's find
// form in the order the script wrote them.
#include "commands/find_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

using Request = engine::testing::FakeHost::FindRequest;

TEST(FindCommands, ReachTheFindFormWithTextAndScope) {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterFindCommands(engine.Handlers());
    variables.SetVariable("word", "apple");

    engine.RunActionScript("Find \"ALL\"\r\n"
                           "FindFirst \"[word]\" \"CURRENT\"\r\n"
                           "FindNext",
                           false, false, -1, {});

    EXPECT_EQ(host.finds,
              (std::vector<Request>{
                  {"Find", "", "ALL"}, {"FindFirst", "apple", "CURRENT"}, {"FindNext", "", ""}}));
    EXPECT_TRUE(host.notices.empty()); // every command had its handler
}

} // namespace
} // namespace quarvel::commands
