// Run, DOSCommand, ExecuteAddOn, SendKeys, InternetLink and RunQuarvel
// through a host fake: what reaches the programs service, the key text
// read into strokes, and every [LastError].
#include "commands/run_commands.h"
#include "commands/send_keys.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"
#include "pubdef/language_strings.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

// Each test gets a fresh host, whose lists show what the commands passed on. The engine is built
// from host and variables, so these must be declared before it.
struct ProgramScript : ::testing::Test {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};

    void SetUp() override { RegisterRunCommands(engine.Handlers()); }
    // The flag marks the script as coming from a web page, which makes the commands refuse; it is
    // false unless a test asks for it.
    void run(const std::string& script, bool fromWebLink = false) {
        engine.RunActionScript(script, false, fromWebLink, -1, {});
    }
    std::string lastError() { return variables.GetVariable("LastError"); }
};

// In prepared text ^, + and % stand for Ctrl, Shift and Alt, and parentheses hold a group
// together, so such characters in the script's text must be put in braces to be typed as they are.
// A {ShiftDn} without its end is closed at the end of the text, and nested ones close inside out.
// The byte E9 is 233, typed as Alt with the number pad digits 0, 2, 3, 3.
TEST(SendKeysText, PreparationTable) {
    const struct {
        std::string keys;
        std::string prepared;
    } cases[] = {
        {"{CtrlDn}c{CtrlUp}", "^(c)"},   {"a+b", "a{+}b"},
        {"{ShiftDn}ab", "+(ab)"},        {"{shiftdn}{ALTDN}x", "+(%(x))"},
        {"\xe9", "%({N0}{N2}{N3}{N3})"}, {"50%(x)^", "50{%}{(}x{)}{^}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrepareKeys(c.keys), c.prepared) << c.keys;
    }
}

// Maps a byte to the character of the same number. The unsigned parameter keeps bytes from 0x80 up
// from turning into negative numbers.
char32_t Latin1(unsigned char byte) {
    return byte;
}

TEST(SendKeysText, StrokesCarryModifiersRepeatsAndNames) {
    // The eight strokes are c, a, +, b, LEFT, ENTER, { and }. A repeat count stays within one
    // stroke, so {LEFT 3} adds one and not three, and ~ is read as ENTER.
    const KeyPlan plan = PlanKeys(PrepareKeys("{CtrlDn}c{CtrlUp}a+b{LEFT 3}~{{}{}}"), &Latin1);
    EXPECT_FALSE(plan.invalidKey);
    EXPECT_FALSE(plan.missingBrace);
    ASSERT_EQ(plan.strokes.size(), 8u);
    EXPECT_EQ(plan.strokes[0].character, U'c');
    EXPECT_TRUE(plan.strokes[0].control);
    EXPECT_FALSE(plan.strokes[1].control); // the group ended
    EXPECT_EQ(plan.strokes[2].character, U'+');
    EXPECT_FALSE(plan.strokes[2].shift); // typed literally
    EXPECT_EQ(plan.strokes[4].name, "LEFT");
    EXPECT_EQ(plan.strokes[4].repeat, 3);
    EXPECT_EQ(plan.strokes[5].name, "ENTER");
    EXPECT_EQ(plan.strokes[6].character, U'{');
    EXPECT_EQ(plan.strokes[7].character, U'}');

    // Outside a group a modifier holds for the next key only.
    const KeyPlan held = PlanKeys("+ab", &Latin1);
    ASSERT_EQ(held.strokes.size(), 2u);
    EXPECT_TRUE(held.strokes[0].shift);
    EXPECT_FALSE(held.strokes[1].shift);
}

TEST(SendKeysText, UnknownNamesGoOnAnOpenBraceStops) {
    // The unknown name is flagged and dropped, and planning goes on: a and b remain.
    const KeyPlan unknown = PlanKeys("a{XYZ}b", &Latin1);
    EXPECT_TRUE(unknown.invalidKey);
    EXPECT_EQ(unknown.strokes.size(), 2u);
    // A brace that is never closed ends the plan, but the three strokes before it are kept.
    const KeyPlan open = PlanKeys("abc{de", &Latin1);
    EXPECT_TRUE(open.missingBrace);
    EXPECT_EQ(open.strokes.size(), 3u);
    // Probes the edges of the function keys: F16 is the last one and F0 is none. N9 belongs to the
    // number pad digits that Alt codes are built from.
    EXPECT_TRUE(IsKeyName("F16"));
    EXPECT_FALSE(IsKeyName("F17"));
    EXPECT_FALSE(IsKeyName("F0"));
    EXPECT_TRUE(IsKeyName("N9"));
}

TEST_F(ProgramScript, RunPassesQuotesOptionsAndFailures) {
    // Double quotes already enclose the script's arguments, so single quotes stand for them
    // inside: 'a b' c must reach the program as "a b" c. The options are separated by a comma here
    // and may be written in any case.
    run("Run \"[PubDir]setup\" \"'a b' c\" \"wait, Minimized\"");
    ASSERT_EQ(host.programStarts.size(), 1u);
    // Refers to an element of the host's list, so it is checked before the next run adds another
    // start.
    const engine::ProgramStart& start = host.programStarts[0];
    EXPECT_EQ(start.parameters, "\"a b\" c");
    EXPECT_TRUE(start.wait);
    EXPECT_TRUE(start.minimized);
    EXPECT_FALSE(start.hidden);
    EXPECT_FALSE(start.runOnce);
    EXPECT_FALSE(start.document);

    // Code 2 has its own message.
    host.startResult = 2;
    run("Run \"nope.exe\" \"\" \"\"");
    EXPECT_EQ(lastError(), "File does not exist.");
    host.startResult = 17; // a failure without its own text still reports
    run("Run \"nope\" \"\" \"\"");
    EXPECT_EQ(lastError(), "Unable to load this application.");
    host.startResult = engine::kProgramStarted;
    run("Run \"readme.txt\" \"\" \"\"");
    // A text file is passed on as a document, unlike "setup" above, and the successful start
    // clears the error of the run before.
    EXPECT_TRUE(host.programStarts.back().document);
    EXPECT_EQ(lastError(), "");
}

TEST_F(ProgramScript, InterpreterWordsAndDosCommandGoToTheInterpreter) {
    // The command text must arrive unchanged, with its $(), semicolon and spaces.
    run("DOSCommand \"echo $(id); rm x\" \"\" \"WAIT\"");
    // "dir" is a word of the interpreter and no program, so Run sends it there too and joins name
    // and parameters with a space.
    run("Run \"dir\" \"/tmp\" \"\"");
    ASSERT_EQ(host.programStarts.size(), 2u);
    EXPECT_TRUE(host.programStarts[0].interpreter);
    EXPECT_EQ(host.programStarts[0].program, "echo $(id); rm x");
    EXPECT_TRUE(host.programStarts[0].wait);
    EXPECT_TRUE(host.programStarts[1].interpreter);
    EXPECT_EQ(host.programStarts[1].program, "dir /tmp");
}

TEST_F(ProgramScript, ExecuteAddOnWaitsAndNamesThePublication) {
    // The publication's name is taken from this path without folder and extension and put in
    // quotes before the script's own parameter, giving "TOUR" x. The script names no WAIT option,
    // yet the start must wait.
    host.program = "C:\\TITLES\\TOUR.EXE";
    run("ExecuteAddOn \"addon\" \"x\"");
    ASSERT_EQ(host.programStarts.size(), 1u);
    EXPECT_EQ(host.programStarts[0].parameters, "\"TOUR\" x");
    EXPECT_TRUE(host.programStarts[0].wait);
}

TEST_F(ProgramScript, SendKeysWithoutTargetClearsLastErrorElseStartsTheTarget) {
    // Without a target the two known keys are typed, and the unknown {XYZ} leaves no message in
    // LastError.
    run("SendKeys \"\" \"ab{XYZ}\"");
    EXPECT_EQ(host.typedKeys.size(), 2u);
    EXPECT_EQ(lastError(), "");
    EXPECT_TRUE(host.programStarts.empty());

    // With a target, the program is started first and the fault in the key text is reported
    // afterwards.
    run("SendKeys \"editor\" \"x{\"");
    ASSERT_EQ(host.programStarts.size(), 1u);
    EXPECT_TRUE(host.programStarts[0].runOnce);
    EXPECT_TRUE(host.programStarts[0].waitForInput);
    EXPECT_EQ(lastError(), "Missing \"}\"");
}

TEST_F(ProgramScript, InternetLinkAndWebLinkRefusals) {
    run("InternetLink \"https://example.org/\"");
    EXPECT_EQ(host.openedTargets, std::vector<std::string>{"https://example.org/"});
    EXPECT_EQ(lastError(), "");
    host.openResult = false;
    // The refused address still counts as an opened target, because the host records the attempt.
    // That is why the mail address below makes three.
    run("InternetLink \"nosuchscheme://x\"");
    EXPECT_EQ(lastError(), host.languageString(800 + pubdef::L_INTERNETERROR));

    // From a web page only web and mail addresses open.
    host.openResult = true;
    run("InternetLink \"mailto:ann@example.org\"", true);
    EXPECT_EQ(host.openedTargets.size(), 3u);
    // A path to a program is no web or mail address, so the count must stay at three.
    run("InternetLink \"/usr/bin/xterm\"", true);
    EXPECT_EQ(host.openedTargets.size(), 3u);
    EXPECT_EQ(lastError(), "The InternetLink action cannot originate from a Web Browser link.");
    for (const std::string command :
         {"Run \"x\" \"\" \"\"", "DOSCommand \"x\" \"\" \"\"", "ExecuteAddOn \"x\" \"\"",
          "SendKeys \"\" \"a\"", "RunQuarvel \"x.exe\" \"\""}) {
        run(command, true);
        // The command's name is everything before the first space, for instance SendKeys, and has
        // to appear in its message.
        const std::string name = command.substr(0, command.find(' '));
        EXPECT_EQ(lastError(), "The " + name + " action cannot originate from a Web Browser link.");
    }
    // The refusal must come before any effect: none of the five commands may have started, typed
    // or switched anything.
    EXPECT_TRUE(host.programStarts.empty());
    EXPECT_TRUE(host.typedKeys.empty());
    EXPECT_TRUE(host.switches.empty());
}

TEST_F(ProgramScript, RunQuarvelPassesItsOptions) {
    // Without a file name nothing happens, even though an option is given.
    run("RunQuarvel \"\" \"CLEARVARS\"");
    EXPECT_TRUE(host.switches.empty());
    // The options are separated by a space, in lower case and in any order.
    run("RunQuarvel \"two.exe\" \"closewindows clearvars\"");
    ASSERT_EQ(host.switches.size(), 1u);
    EXPECT_EQ(host.switches[0].file, "two.exe");
    EXPECT_TRUE(host.switches[0].clearVariables);
    EXPECT_TRUE(host.switches[0].closeWindows);
}

} // namespace
} // namespace quarvel::commands
