/*
 * Tests how the command line decides a start: the executable's extension and first argument give
 * the run mode, a letter switch such as /Kname gives a value, and mode and value together select
 * the first page. Each step has its own table of cases. The last table passes the result of
 * ParseSwitch straight to ChooseStartPage, so the two are also checked together.
 */
#include "shell/parse_switch.h"
#include "shell/run_mode.h"
#include "shell/start_page.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quarvel::shell;

TEST(RunMode, ComesFromTheExtensionAndTheFirstArgument) {
    struct Case {
        std::string executable;
        std::vector<std::string> arguments;
        RunMode mode;
        std::uint64_t parent;
        bool withoutMainWindow;
    };
    // Only a final .scr, in any letter case, leads to the screen saver modes; a folder called
    // pubs.scr or an ending such as .scr.exe does not. With .scr, no argument or a bare "/" means
    // Settings, and an unknown letter such as /X runs the saver just as /s does.
    const Case cases[] = {
        {"/pubs/title.exe", {"/S"}, RunMode::Normal, 0, false},
        {"/pubs/saver.scr.exe", {}, RunMode::Normal, 0, false},
        {"/pubs.scr/title", {}, RunMode::Normal, 0, false},
        {"/pubs/saver.scrx", {}, RunMode::Normal, 0, false},
        {"/pubs/SAVER.SCR", {}, RunMode::Settings, 0, false},
        {"saver.scr", {"/"}, RunMode::Settings, 0, false},
        {"saver.Scr", {"/c"}, RunMode::SettingsChild, 0, false},
        {"saver.scr", {"/s"}, RunMode::ScreenSaver, 0, false},
        {"saver.scr", {"-S"}, RunMode::ScreenSaver, 0, false},
        {"saver.scr", {"/X"}, RunMode::ScreenSaver, 0, false},
        // Preview and password change need a parent window; without one the
        // publication starts normally.
        {"saver.scr", {"/p"}, RunMode::Preview, 0, false},
        {"saver.scr", {"/p", "12x"}, RunMode::Preview, 0, false},
        {"saver.scr", {"/P", "1234"}, RunMode::Preview, 1234, true},
        {"saver.scr", {"/a", "77"}, RunMode::PasswordChange, 77, true},
    };
    for (const Case& c : cases) {
        const StartMode start = DeriveStartMode(c.executable, c.arguments);
        SCOPED_TRACE(c.executable + " " + ::testing::PrintToString(c.arguments));
        EXPECT_EQ(start.mode, c.mode);
        EXPECT_EQ(start.screenSaverParent, c.parent);
        // The mode alone does not settle this: "/p" with "12x" is still Preview, but its parent is
        // 0 and it keeps the main window, while "/P" with "1234" runs without one.
        EXPECT_EQ(RunsWithoutMainWindow(start), c.withoutMainWindow);
    }
}

TEST(ParseSwitch, FindsTheLetterAndTheLastValue) {
    struct Case {
        std::vector<std::string> arguments;
        char letter;
        bool found;
        std::string value;
    };
    // The letter matches in either case on both sides, and values come back in upper case. A word
    // without a leading "/" or "-" is no switch, even if it begins with the letter.
    const Case cases[] = {
        {{"/Kintro"}, 'K', true, "INTRO"},
        {{"-kIntro"}, 'K', true, "INTRO"},
        {{"/K"}, 'K', true, ""},
        {{"/Kone", "/Ktwo"}, 'K', true, "TWO"},
        // A bare switch after a named one does not clear the value.
        {{"/Kone", "/K"}, 'K', true, "ONE"},
        {{"Kintro", "/"}, 'K', false, ""},
        {{"/B"}, 'b', true, ""},
        {{"/Kintro"}, 'B', false, ""},
    };
    for (const Case& c : cases) {
        const SwitchValue result = ParseSwitch(c.arguments, c.letter);
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.value, c.value);
    }
}

TEST(StartPage, SettingsModesTakeConfigOthersTheSwitch) {
    // The empty first entry makes page numbers start at 1, so "Config" is 2, "Second" is 3, and 0
    // is free to mean not found.
    const std::vector<std::string> pages = {"", "Intro", "Config", "Second"};
    // Both names are raised to upper case before the comparison, because a switch value arrives as
    // "SECOND" while the page is called "Second".
    const PageFinder withConfig = [&](std::string_view name) {
        for (int i = 1; i < static_cast<int>(pages.size()); ++i) {
            std::string upper = pages[i];
            std::string wanted(name);
            for (auto* text : {&upper, &wanted}) {
                for (char& c : *text) {
                    // toupper is undefined for negative values other than EOF, hence the cast to
                    // unsigned char first.
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
            }
            if (upper == wanted) {
                return i;
            }
        }
        return 0;
    };
    const PageFinder withoutConfig = [](std::string_view) { return 0; };

    struct Case {
        RunMode mode;
        std::vector<std::string> arguments;
        const PageFinder* finder;
        int page;
    };
    // An empty value and an unknown name both fall back to page 1. Settings ignores "/Ksecond" and
    // opens Config, page 2, or page 1 if the finder has no such page.
    const Case cases[] = {
        {RunMode::Normal, {}, &withConfig, 1},
        {RunMode::Normal, {"/Ksecond"}, &withConfig, 3},
        {RunMode::Normal, {"/K"}, &withConfig, 1},
        {RunMode::Normal, {"/Knowhere"}, &withConfig, 1},
        {RunMode::ScreenSaver, {"/s", "/Kconfig"}, &withConfig, 2},
        {RunMode::Settings, {"/Ksecond"}, &withConfig, 2},
        {RunMode::SettingsChild, {}, &withConfig, 2},
        {RunMode::Settings, {}, &withoutConfig, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        EXPECT_EQ(ChooseStartPage(c.mode, ParseSwitch(c.arguments, 'K'), *c.finder), c.page);
    }
}

} // namespace
