// The general object commands read their arguments by the rules of each
// command and hand the object they found to the host's objects service;
// a missing object, a wrong information type and an unusable height are
// reported and the script goes on.
#include "commands/object_commands.h"
#include "commands/object_lookup.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

// Script lines run against a fake host that writes down each call it gets, so a test can compare
// the calls as text and see from an empty list that a command stopped early. Results and errors
// are read back through variable. The members are declared below the constructor but are already
// built, in their own order, when its body runs.
class ObjectCommandsTest : public ::testing::Test {
protected:
    ObjectCommandsTest() {
        RegisterObjectCommands(engine.Handlers());
        // These entries have a name and a class number only; tests that need a class's own
        // interface use classObjects instead.
        host.objectList.emplace_back("Btn", 3);
        host.objectList.emplace_back("Clock", 15);
    }
    void run(const std::string& script) { engine.RunActionScript(script, false, false, -1, {}); }
    std::string variable(std::string_view name) { return variables.GetVariable(name); }

    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
};

// Most numbers are read leniently: "[x] " gives 12, "1 0" gives 10 and "abc" as a width gives 0.
// The last argument of HideObject is even calculated, so "2+3" arrives as 5. Names match in any
// case, and the log shows the object's own spelling, Btn, whichever way the script wrote it.
TEST_F(ObjectCommandsTest, EachCommandReachesTheServiceWithItsArguments) {
    variables.SetVariable("x", "12");
    run("ShowObject \"btn\" \"Fade\" \"7\"\r\n"
        "HideObject \"BTN\" \"3\" \"2+3\"\r\n"
        "EnableObject \"Btn\"\r\n"
        "DisableObject \"Btn\"\r\n"
        "MoveObject \"Btn\" \"[x] \" \"-4\"\r\n"
        "MoveObject \"Btn\" \"1 0\" \"+8\"\r\n"
        "SizeObject \"Btn\" \"abc\" \"30\"\r\n"
        "ObjectToFront \"Btn\"\r\n"
        "ObjectToBack \"Btn\"\r\n"
        "FocusObject \"Btn\"\r\n"
        "RefreshObject \"Btn\"\r\n"
        "GetObjectInfo \"Btn\" \"width\" \"[w]\"\r\n"
        "GetObjectHandle \"Btn\" \"[h]\"");
    EXPECT_EQ(host.objectCalls,
              (std::vector<std::string>{"show Btn Fade 7", "hide Btn 3 5", "enable Btn",
                                        "disable Btn", "move Btn 12 -4", "move Btn 10 8",
                                        "size Btn 0 30", "front Btn", "back Btn", "focus Btn",
                                        "refresh Btn", "info Btn 5", "handle Btn"}));
    // The 5 is Width, the fifth type in the table of the next test; the text is the service's
    // answer, stored unchanged.
    EXPECT_EQ(variable("w"), "info 5");
    EXPECT_EQ(variable("h"), "777");
    EXPECT_EQ(variable("LastError"), "");
    EXPECT_TRUE(host.notices.empty()); // every command had its handler
}

// Names match in any case but only as a whole.
TEST_F(ObjectCommandsTest, InformationTypesByNameInTableOrder) {
    const std::pair<const char*, engine::ObjectInfo> names[] = {
        {"Visible", engine::ObjectInfo::Visible},
        {"ENABLED", engine::ObjectInfo::Enabled},
        {"left", engine::ObjectInfo::Left},
        {"Top", engine::ObjectInfo::Top},
        {"Width", engine::ObjectInfo::Width},
        {"Height", engine::ObjectInfo::Height},
        {"filename", engine::ObjectInfo::FileName},
        {"SelectedText", engine::ObjectInfo::SelectedText},
        {"CursorPosition", engine::ObjectInfo::CursorPosition},
        {"ImageWidth", engine::ObjectInfo::ImageWidth},
        {"ImageHeight", engine::ObjectInfo::ImageHeight},
        {"MediaLength", engine::ObjectInfo::MediaLength},
    };
    for (const auto& [name, info] : names) {
        EXPECT_EQ(ObjectInfoFromName(name), info) << name;
    }
    // A blank at the end is enough to miss, and part of a name such as Length does not find
    // MediaLength.
    for (const char* other : {"", "Colour", "Width ", "Length"}) {
        EXPECT_FALSE(ObjectInfoFromName(other)) << other;
    }
}

TEST_F(ObjectCommandsTest, MissingObjectsAreReportedAndTheScriptGoesOn) {
    struct Case {
        const char* line;
        const char* variableAfter; // the result variable's value afterwards
    };
    // GetObjectInfo empties its result variable even when the object is missing, while
    // GetObjectHandle leaves it alone. The MoveObject line also has a bad y, yet the missing
    // object is what gets reported, so the look-up comes before the number check.
    const Case cases[] = {
        {"GetObjectInfo \"Nope\" \"Left\" \"[r]\"", ""},
        {"GetObjectHandle \"Nope\" \"[r]\"", "kept"},
        {"MoveObject \"Nope\" \"1\" \"x\"", "kept"},
        {"ShowObject \"Nope\" \"\" \"0\"", "kept"},
        {"FocusObject \"Nope\"", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        variables.SetVariable("r", "kept");
        // Cleared so that each case has to set the text itself.
        variables.SetVariable("LastError", "");
        run(std::string(c.line) + "\r\nSetVar \"[after]\" \"ran\"");
        EXPECT_EQ(variable("LastError"), "\"Nope\"||This object does not exist.");
        EXPECT_EQ(variable("r"), c.variableAfter);
        EXPECT_EQ(variable("after"), "ran");
    }
    EXPECT_TRUE(host.objectCalls.empty());
}

// Btn exists, so the type alone is at fault. The message repeats the word as the script wrote it,
// the result variable is emptied, and the service is not called.
TEST_F(ObjectCommandsTest, TheInformationTypeIsCheckedFirst) {
    variables.SetVariable("r", "kept");
    run("GetObjectInfo \"Btn\" \"Colour\" \"[r]\"");
    EXPECT_EQ(variable("LastError"), "Colour||This is not a valid object info type.");
    EXPECT_EQ(variable("r"), "");
    EXPECT_TRUE(host.objectCalls.empty());
}

// Height and y are read strictly, unlike width and x: " 4" fails for its leading blank, and
// 99999999999 does not fit 32 bits. The "!" put before each value does not appear in the message.
TEST_F(ObjectCommandsTest, AHeightOrYThatIsNotAWholeNumberChangesNothing) {
    for (const char* value : {"abc", "1.5", "", " 4", "99999999999"}) {
        SCOPED_TRACE(value);
        variables.SetVariable("LastError", "");
        run(std::string("SizeObject \"Btn\" \"10\" \"!") + value +
            "\"\r\nMoveObject \"Btn\" \"1\" \"!" + value + "\"");
        EXPECT_EQ(variable("LastError"),
                  std::string("'") + value + "' is not a valid integer value");
    }
    // Covers both commands for all five values, since [LastError] shows only the later command of
    // each run.
    EXPECT_TRUE(host.objectCalls.empty());
    // A sign is allowed, and "-0" is handed on as plain 0.
    run("SizeObject \"Btn\" \"10\" \"-0\"");
    EXPECT_EQ(host.objectCalls, std::vector<std::string>{"size Btn 10 0"});
}

// Class commands find their object through the same look-up and reach the
// class's own interface: another class gives nothing and no error.
struct TimerCommands {
    virtual void start() = 0;

protected:
    // Protected and not virtual, so an object cannot be deleted through this interface; it only
    // lends access.
    ~TimerCommands() = default;
};

// Joins the general object type that the host stores with the interface that timer commands ask
// for; the look-up has to get from the first to the second.
struct TimerObject final : engine::ScriptObject, TimerCommands {
    int objectTypeNumber() const override { return 15; }
    void start() override { ++starts; }
    int starts = 0;
};

TEST_F(ObjectCommandsTest, ClassCommandsReachTheirClassThroughTheLookUp) {
    TimerObject timer;
    host.classObjects.emplace_back("Tick", &timer);
    // Sets the handler in this test's engine only.
    engine.Handlers().Set(engine::code::TimerStart, [](engine::CommandContext& c) {
        // Null covers two cases: no object of that name, where the look-up has already set
        // [LastError], and an object of another class, where it sets nothing. The handler needs no
        // error code of its own.
        if (TimerCommands* found = FindObjectAs<TimerCommands>(c, c.P(1))) {
            found->start();
        }
    });
    // "tick" finds Tick, while Btn exists but is no timer, so the count ends at 1 with no error.
    run("TimerStart \"tick\" \"10\"\r\nTimerStart \"Btn\" \"10\"");
    EXPECT_EQ(timer.starts, 1);
    EXPECT_EQ(variable("LastError"), "");
    run("TimerStart \"Nope\" \"10\"");
    EXPECT_EQ(variable("LastError"), "\"Nope\"||This object does not exist.");
}

} // namespace
} // namespace quarvel::commands
