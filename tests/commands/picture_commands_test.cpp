// GIFPlay, GIFStop and PictureMagnify find their object by name and drive
// it with their prepared arguments; a name that finds no object sets
// [LastError] to the quoted name and message 251, and the script goes on;
// an object of another class is left alone.
#include "commands/picture_commands.h"
#include "engine/script_runner.h"
#include "engine/services/picture_objects.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

// Records each call as text, so one vector comparison checks which calls arrived, their order and
// their arguments. It implements AnimatedPicture but not ZoomablePicture, which makes it the
// object of another class for PictureMagnify in the second test.
struct FakeAnimator : engine::ScriptObject, engine::AnimatedPicture {
    std::vector<std::string> calls;
    int objectTypeNumber() const override { return 19; }
    void gifPlay(long long loops) override { calls.push_back("play " + std::to_string(loops)); }
    void gifStop() override { calls.push_back("stop"); }
};

// The counterpart of FakeAnimator: it can be zoomed but not played, so GIFPlay must leave its call
// list empty.
struct FakePicture : engine::ScriptObject, engine::ZoomablePicture {
    std::vector<std::string> calls;
    int objectTypeNumber() const override { return 4; }
    void pictureMagnify(long long percent) override {
        calls.push_back("zoom " + std::to_string(percent));
    }
};

TEST(PictureCommands, ReachTheObjectsWithTheirArguments) {
    engine::testing::FakeHost host;
    FakeAnimator spin;
    FakePicture logo;
    // The map holds plain addresses of the local fakes, so they must live as long as scripts run.
    // The script asks for "spin" in lower case and still has to reach "Spin".
    host.classObjects = {{"Spin", &spin}, {"Logo", &logo}};
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterPictureCommands(engine.Handlers());
    // Gives the argument "[n]+1" something to work on: it becomes 2+1 and is calculated to 3
    // before gifPlay gets it, hence "play 3".
    variables.SetVariable("n", "2");

    // The -150 must reach the picture with its sign, neither clamped nor refused.
    engine.RunActionScript("GIFPlay \"spin\" \"[n]+1\"\r\n"
                           "GIFStop \"Spin\"\r\n"
                           "PictureMagnify \"Logo\" \"-150\"",
                           false, false, -1, {});

    EXPECT_EQ(spin.calls, (std::vector<std::string>{"play 3", "stop"}));
    EXPECT_EQ(logo.calls, (std::vector<std::string>{"zoom -150"}));
    EXPECT_EQ(variables.GetVariable("LastError"), "");
}

TEST(PictureCommands, MissingObjectSetsLastErrorAndOtherClassesAreLeftAlone) {
    engine::testing::FakeHost host;
    FakeAnimator spin;
    FakePicture logo;
    host.classObjects = {{"Spin", &spin}, {"Logo", &logo}};
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    RegisterPictureCommands(engine.Handlers());

    // The second line is there to prove that the script goes on after the missing object.
    engine.RunActionScript("GIFStop \"Nobody\"\r\nSetVar \"[after]\" \"ran\"", false, false, -1,
                           {});
    EXPECT_EQ(variables.GetVariable("LastError"), "\"Nobody\"||This object does not exist.");
    EXPECT_EQ(variables.GetVariable("after"), "ran");

    // Emptied by hand, so that a text found below can only come from the next script.
    variables.SetVariable("LastError", "");
    engine.RunActionScript("GIFPlay \"Logo\" \"1\"\r\nPictureMagnify \"Spin\" \"200\"", false,
                           false, -1, {});
    EXPECT_EQ(variables.GetVariable("LastError"), "") << "another class: nothing happens";
    EXPECT_TRUE(spin.calls.empty());
    EXPECT_TRUE(logo.calls.empty());
}

} // namespace
} // namespace quarvel::commands
