// ArticleJumpTo hands its article and bookmark to the host's pages; an
// article nobody has is error 251 in [LastError] and the script goes on.
#include "commands/article_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

TEST(ArticleCommands, JumpReachesThePagesOrReportsAMissingObject) {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    variables.setShowErrors(false);
    engine::ScriptEngine engine{host, variables};
    RegisterArticleCommands(engine.Handlers());
    variables.SetVariable("mark", "Part2");

    engine.RunActionScript("ArticleJumpTo \"Story\" \"[mark]\"\r\n"
                           "ArticleJumpTo \"missing\" \"x\"\r\n"
                           "SetVar \"[after]\" \"ran\"",
                           false, false, -1, {});

    EXPECT_EQ(host.articleJumps, (std::vector<std::pair<std::string, std::string>>{
                                     {"Story", "Part2"}, {"missing", "x"}}));
    EXPECT_EQ(variables.GetVariable("LastError"), "\"missing\"||This object does not exist.");
    EXPECT_EQ(variables.GetVariable("after"), "ran");
}

} // namespace
} // namespace quarvel::commands
