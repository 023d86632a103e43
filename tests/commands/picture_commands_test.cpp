// GIFPlay, GIFStop and PictureMagnify reach the host's picture objects with
// their prepared arguments; a name that finds no object sets [LastError] to
// the quoted name and message 251, and the script goes on.
#include "commands/picture_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

TEST(PictureCommands, ReachTheObjectsWithTheirArguments) {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterPictureCommands(engine.Handlers());
    variables.SetVariable("n", "2");

    engine.RunActionScript("GIFPlay \"Spin\" \"[n]+1\"\r\n"
                           "GIFStop \"Spin\"\r\n"
                           "PictureMagnify \"Logo\" \"-150\"",
                           false, false, -1, {});

    EXPECT_EQ(host.pictureCalls, (std::vector<std::string>{"GIFPlay Spin 3", "GIFStop Spin",
                                                           "PictureMagnify Logo -150"}));
    EXPECT_EQ(variables.GetVariable("LastError"), "");
}

TEST(PictureCommands, MissingObjectSetsLastErrorAndGoesOn) {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterPictureCommands(engine.Handlers());
    host.pictureOutcome = engine::ObjectCommandOutcome::NotFound;

    engine.RunActionScript("GIFStop \"Nobody\"\r\nSetVar \"[after]\" \"ran\"", false, false, -1,
                           {});

    EXPECT_EQ(variables.GetVariable("LastError"), "\"Nobody\"||This object does not exist.");
    EXPECT_EQ(variables.GetVariable("after"), "ran");

    host.pictureOutcome = engine::ObjectCommandOutcome::OtherClass;
    variables.SetVariable("LastError", "");
    engine.RunActionScript("GIFPlay \"Button\" \"1\"", false, false, -1, {});
    EXPECT_EQ(variables.GetVariable("LastError"), "") << "another class: nothing happens";
}

} // namespace
} // namespace quarvel::commands
