/*
 * Tests the naming, running and size limits of macros sent to a title. The names are derived
 * purely from a file name. RunMacro works through callbacks for reading variables, running script
 * and asking whether the window is still open, which the test backs with a map, a list of lines
 * run and a flag.
 */
#include "shell/macro_lines.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quarvel::shell {
namespace {

TEST(MacroNames, ServiceAndBusNameOfAFile) {
    struct Case {
        const char* file;
        const char* service;
        const char* bus;
    };
    // The folder is cut off at either kind of slash and the name ends at its first dot. For the
    // bus name each byte other than a letter or digit becomes "_": the two bytes of the accented
    // letter and the "-" give three. A leading digit gets "_" in front, and an empty name becomes
    // "_" alone.
    const Case cases[] = {
        {"/home/u/tour.exe", "tour", "org.quarvel.Macro.tour"},
        {"C:\\Titles\\My Title.v2.exe", "My Title", "org.quarvel.Macro.My_Title"},
        {"9lives.scr", "9lives", "org.quarvel.Macro._9lives"},
        {"caf\xc3\xa9-bar", "caf\xc3\xa9-bar", "org.quarvel.Macro.caf___bar"},
        {".hidden", "", "org.quarvel.Macro._"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroServiceName(c.file), c.service) << c.file;
        EXPECT_EQ(MacroBusName(MacroServiceName(c.file)), c.bus) << c.file;
    }
}

// The item holds the value read after the script line changed it; empty
// lines are skipped, and the rest is left once the window closes.
TEST(MacroRules, VariableLinesScriptLinesAndClosing) {
    std::map<std::string, std::string> variables{{"[X]", "before"}};
    std::vector<std::string> ran;
    bool open = true;
    MacroSteps steps;
    steps.readVariable = [&](std::string_view name) { return variables[std::string(name)]; };
    steps.runScript = [&](std::string_view line) {
        ran.emplace_back(line);
        if (line == "Exit") {
            open = false;
        } else {
            variables["[X]"] = "after";
        }
    };
    steps.stillOpen = [&] { return open; };

    std::string item;
    const std::vector<std::string> macro{"[X]", "", "SetVar \"[X]\" \"after\"", "[X]"};
    // The first line sets the item to "before", the script line changes the variable, and the last
    // line reads "after". Only the script line reaches runScript.
    RunMacro(macro, item, steps);
    EXPECT_EQ(item, "after");
    EXPECT_EQ(ran.size(), 1U);

    const std::vector<std::string> ending{"Exit", "[X]", "SetVar"};
    item.clear();
    // "Exit" clears the flag, so "[X]" is no longer read and the item stays empty; the count grows
    // from 1 to 2.
    RunMacro(ending, item, steps);
    EXPECT_EQ(item, "");
    EXPECT_EQ(ran.size(), 2U);
}

TEST(MacroRules, Bounds) {
    EXPECT_TRUE(MacroWithinBounds(std::vector<std::string>(kMacroMaxLines)));
    EXPECT_FALSE(MacroWithinBounds(std::vector<std::string>(kMacroMaxLines + 1)));
    EXPECT_TRUE(MacroWithinBounds(std::vector<std::string>{std::string(kMacroMaxBytes, 'x')}));
    // The byte limit holds for all lines together: one line of exactly the maximum passes, and one
    // more byte in a second line does not.
    EXPECT_FALSE(MacroWithinBounds(
        std::vector<std::string>{std::string(kMacroMaxBytes, 'x'), std::string("y")}));
}

} // namespace
} // namespace quarvel::shell
