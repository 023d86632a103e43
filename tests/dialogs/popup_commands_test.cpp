// The popup and window commands through the engine: arguments, menu branch
// lines, results and errors.
#include "../engine/fake_host.h"
#include "commands/dialog_commands.h"
#include "commands/popup_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

// Runs action scripts through a real engine and variable store on top of a fake host, which
// records the popup calls and hands back prepared answers. A test sets the host's answers first,
// calls Run with the script text, then reads the recorded calls and the script variables. Script
// errors are read the same way, from the variable LastError.
class PopupCommands : public ::testing::Test {
protected:
    PopupCommands() {
        RegisterPopupCommands(engine.Handlers());
        RegisterDialogCommands(engine.Handlers());
    }
    void Run(const std::string& text) { engine.RunActionScript(text, false, false, -1, {}); }
    std::string Var(std::string_view name) { return variables.GetVariable(name); }

    // The order of these members matters: the store is built on the host and the engine on both,
    // and they are destroyed in reverse.
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
};

// A menu's branch lines: the chosen item's line runs, the rest are passed
// over; a dismissed menu passes over them all; the separator is an item.
TEST_F(PopupCommands, MenuRunsTheChosenBranchLineOnly) {
    // Every SetVar appends to m, so its final value lists the lines that ran, in order: answer 3
    // skips the first two and gives "3after".
    const std::string branches = "Menu \"10\" \"10\" \"A|-|B\"\r\n"
                                 "SetVar \"[m]\" \"[m]1\"\r\n"
                                 "SetVar \"[m]\" \"[m]2\"\r\n"
                                 "SetVar \"[m]\" \"[m]3\"\r\n"
                                 "SetVar \"[m]\" \"[m]after\"";
    struct Case {
        int answer;
        std::string expected;
    };
    for (const Case& c :
         {Case{1, "1after"}, Case{3, "3after"}, Case{0, "after"}, Case{2, "2after"}}) {
        // The fixture lives through the whole loop, so m must be emptied or the text of the
        // previous case would stay in front.
        variables.SetVariable("m", "");
        host.menuAnswers = {c.answer};
        Run(branches);
        EXPECT_EQ(Var("m"), c.expected) << "item " << c.answer;
    }
}

TEST_F(PopupCommands, MenuWithoutItemsSkipsNothing) {
    // With no items there are no branch lines, so the line after the menu is ordinary script and
    // must run.
    Run("Menu \"0\" \"0\" \"\"\r\nSetVar \"[ran]\" \"yes\"");
    EXPECT_EQ(Var("ran"), "yes");
}

TEST_F(PopupCommands, MenuExStoresTheItemOrZeroAndLeavesTheLinesAlone) {
    // The answers are used in order, one per MenuEx; 7 lies beyond the two items of the third menu
    // and is stored as 0.
    host.menuAnswers = {2, 0, 7};
    Run("MenuEx \"-1\" \"-1\" \"A|&Bee\" \"[a]\"\r\n"
        "MenuEx \"0\" \"0\" \"A|B\" \"[b]\"\r\n"
        "MenuEx \"0\" \"0\" \"A|B\" \"[c]\"\r\n"
        "SetVar \"[next]\" \"runs\"");
    EXPECT_EQ(Var("a"), "2");
    EXPECT_EQ(Var("b"), "0");
    EXPECT_EQ(Var("c"), "0"); // no such item
    EXPECT_EQ(Var("next"), "runs");
    EXPECT_EQ(host.popupCalls[0], "Menu -1 -1 A|&Bee");
}

TEST_F(PopupCommands, PopupsGetTheirNumbersAndTexts) {
    // Spaces inside a number are dropped, so " 1 0" becomes 10, and text that is no number, such
    // as "x", becomes 0.
    Run("Balloon \"Hi|there\"\r\n"
        "StickyNote \" 1 0\" \"x\" \"Note\" \"-1\"\r\n"
        "PopUpImage \"5\" \"6\" \"a.bmp\" \"2000\" \"Transparent\" \"3\"");
    ASSERT_EQ(host.popupCalls.size(), 3u);
    EXPECT_EQ(host.popupCalls[0], "Balloon Hi|there");
    EXPECT_EQ(host.popupCalls[1], "StickyNote 10 0 Note -1");
    EXPECT_EQ(host.popupCalls[2], "PopUpImage 5 6 a.bmp 2000 Transparent 3");
}

TEST_F(PopupCommands, APictureThatCannotBeMeasuredStopsTheScripts) {
    host.popupImageResult = engine::PopupImageResult::NotMeasured;
    Run("PopUpImage \"0\" \"0\" \"missing.bmp\" \"0\" \"\" \"0\"\r\nSetVar \"[after]\" \"ran\"");
    EXPECT_EQ(Var("LastError"), "\"missing.bmp\"\r\rUnable to load image.");
    // The script ends at this error, so the variable was never set and reads as empty. A missing
    // CustomWindow object, by contrast, is reported and the script goes on.
    EXPECT_EQ(Var("after"), "");
}

TEST_F(PopupCommands, TextWindowWrapsOnlyForTheWholeWordInAnyCase) {
    // The option is compared without trimming: a space within the word or in front of it is enough
    // to turn wrapping off.
    Run("TextWindow \"T\" \"0\" \"0\" \"-1\" \"-1\" \"a.txt\" \"wordwrap\"\r\n"
        "TextWindow \"T\" \"0\" \"0\" \"0\" \"0\" \"a.txt\" \"WORD WRAP\"\r\n"
        "TextWindow \"T\" \"0\" \"0\" \"0\" \"0\" \"a.txt\" \" WORDWRAP\"");
    EXPECT_EQ(host.popupCalls[0], "TextWindow T 0 0 -1 -1 a.txt wrap");
    EXPECT_EQ(host.popupCalls[1], "TextWindow T 0 0 0 0 a.txt nowrap");
    EXPECT_EQ(host.popupCalls[2], "TextWindow T 0 0 0 0 a.txt nowrap");
}

TEST_F(PopupCommands, CustomWindowUpperCasesItsOptionsAndReportsAMissingObject) {
    Run("CustomWindow \"Box\" \"1\" \"2\" \"Group1\" \"fixedpos exclusive\"\r\n"
        "CustomWindow \"Box\" \"0\" \"0\" \"Nope\" \"\"\r\n"
        "SetVar \"[after]\" \"ran\"");
    EXPECT_EQ(host.popupCalls[0], "CustomWindow Box 1 2 Group1 FIXEDPOS EXCLUSIVE");
    EXPECT_EQ(Var("LastError"), "\"Nope\"||This object does not exist.");
    EXPECT_EQ(Var("after"), "ran");
}

TEST_F(PopupCommands, FileBoxesReadTheirOptionsAndStoreThePathsOrNothing) {
    host.fileAnswers = {std::string("Z:\\a.txt;Z:\\b.txt"), std::nullopt};
    // The old value makes the cancelled save box visible: it must clear the variable, not leave it
    // alone.
    variables.SetVariable("saved", "old");
    Run("FileOpenBox \"Open\" \"Text|*.txt\" \"Z:\\tmp\" \"[opened]\" \"oldstyle,Multiple\"\r\n"
        "FileSaveBox \"Save\" \"Text|*.txt\" \"Z:\\tmp\\x.txt\" \"[saved]\"");
    ASSERT_EQ(host.fileBoxes.size(), 2u);
    EXPECT_TRUE(host.fileBoxes[0].multiple);
    EXPECT_TRUE(host.fileBoxes[0].oldStyle);
    EXPECT_EQ(host.fileBoxes[0].folder, "Z:\\tmp");
    // The third argument is the starting folder for the open box but a whole file name for the
    // save box.
    EXPECT_EQ(host.fileBoxes[1].fileName, "Z:\\tmp\\x.txt");
    EXPECT_EQ(Var("opened"), "Z:\\a.txt;Z:\\b.txt");
    EXPECT_EQ(Var("saved"), "");
}

} // namespace
} // namespace quarvel::commands
