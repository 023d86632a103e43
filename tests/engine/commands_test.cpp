// Program-control and string commands, run as script lines.

#include "engine/script_runner.h"
#include "script_host.h"

#include <gtest/gtest.h>

namespace quarvel::engine {
namespace {

using testing::ScriptHost;

class Commands : public ::testing::Test {
protected:
    // The engine is built from the host, so the host can learn the engine's address only after
    // both exist.
    Commands() { host.engine = &engine; }
    void Run(std::string_view text) { engine.RunActionScript(text, false, false, -1, ""); }
    std::string Var(std::string_view name) { return variables.GetVariable(name); }

    // The order of these three members matters: variables is built from host, and engine from
    // both.
    ScriptHost host;
    VariableStore variables{host};
    ScriptEngine engine{host, variables};
};

struct ResultCase {
    std::string line; // stores its result in [r]
    std::string result;
};

TEST_F(Commands, StringCommandsClampPositionsAndCounts) {
    // Positions count from 1. StrIns pulls a position outside the text to the nearer end, while
    // StrDel leaves the text alone when the start is 0 or past the end. SubStr reads a start of 0
    // as 1. The count 2147483647 would overflow a 32-bit int if it were added to the start before
    // being limited.
    const ResultCase rows[] = {
        {"StrIns \"XY\" \"abcd\" \"3\" \"[r]\"", "abXYcd"},
        {"StrIns \"XY\" \"abcd\" \"0\" \"[r]\"", "XYabcd"},
        {"StrIns \"XY\" \"abcd\" \"99\" \"[r]\"", "abcdXY"},
        {"StrIns \"XY\" \"abcd\" \"5\" \"[r]\"", "abcdXY"},
        {"StrIns \"XY\" \"\" \"1\" \"[r]\"", "XY"},
        {"StrDel \"abcdef\" \"2\" \"3\" \"[r]\"", "aef"},
        {"StrDel \"abcdef\" \"7\" \"1\" \"[r]\"", "abcdef"},
        {"StrDel \"abcdef\" \"5\" \"100\" \"[r]\"", "abcd"},
        {"StrDel \"abcdef\" \"0\" \"2\" \"[r]\"", "abcdef"},
        {"StrDel \"abcdef\" \"2\" \"-1\" \"[r]\"", "abcdef"},
        {"SubStr \"abcdef\" \"0\" \"3\" \"[r]\"", "abc"},
        {"SubStr \"abcdef\" \"5\" \"9\" \"[r]\"", "ef"},
        {"SubStr \"abcdef\" \"7\" \"1\" \"[r]\"", ""},
        {"SubStr \"abcdef\" \"2\" \"-4\" \"[r]\"", ""},
        {"SubStr \"abcdef\" \"2\" \"2147483647\" \"[r]\"", "bcdef"},
        {"StrLen \"[#13][#10]\" \"[r]\"", "2"},
        {"StrLen \"\" \"[r]\"", "0"},
        {"StrLen \"!\" \"[r]\"", "0"},
        {"SearchStr \"cd\" \"ABCD\" \"[r]\"", "3"},
        {"SearchStr \"!cd\" \"ABCD\" \"[r]\"", "0"},
        {"SearchStr \"!cd\" \"!abcd\" \"[r]\"", "3"},
        {"SearchStr \"CD\" \"!abcd\" \"[r]\"", "0"},
        {"SearchStr \"\" \"abc\" \"[r]\"", "0"},
        {"SearchStr \"z\" \"abc\" \"[r]\"", "0"},
        {"StrUpper \"abc\xe9\xdf\" \"[r]\"", "ABC\xc9\xdf"}, // é -> É, ß stays one byte
        {"StrLower \"ABC\xc9\" \"[r]\"", "abc\xe9"},
        {"StrReplace \"aXbx\" \"x\" \"-\" \"[r]\"", "a-b-"},
        {"StrReplace \"aXbx\" \"!x\" \"-\" \"[r]\"", "aXb-"},
        {"StrReplace \"aaa\" \"a\" \"aa\" \"[r]\"", "aaaaaa"}, // no rescan of replaced text
        {"StrReplace \"abc\" \"\" \"-\" \"[r]\"", "abc"},
        {"StrReplace \"abab\" \"AB\" \"\" \"[r]\"", ""},
    };
    // A leading ! is a mark and not part of the text, so StrLen gives 0 for it alone. A marked
    // argument keeps its letter case, an unmarked one is compared in upper case: CD is not found
    // in the marked abcd, but cd is found in ABCD.
    for (const ResultCase& row : rows) {
        // Without this, a command that stored nothing would pass the rows that expect an empty
        // result.
        variables.SetVariable("r", "stale");
        Run(row.line);
        EXPECT_EQ(Var("LastError"), "") << row.line;
        EXPECT_EQ(Var("r"), row.result) << row.line;
    }
}

TEST_F(Commands, StrReplaceRefusesAResultBeyondMemory) {
    // Each of the 20000 letters would become 20000 others, 400,000,000 bytes in all, from two
    // arguments of modest size.
    const std::string text(20000, 'a');
    const std::string replacement(20000, 'b');
    Run("StrReplace \"" + text + "\" \"a\" \"" + replacement +
        "\" \"[r]\"\r\nSetVar \"[after]\" \"1\"");
    EXPECT_NE(Var("LastError").find("Not enough memory!"), std::string::npos);
    EXPECT_EQ(Var("r"), "");
    // The line after the failing one did not run, so the error ended the script.
    EXPECT_EQ(Var("after"), "");
}

TEST_F(Commands, StrParseStoresPiecesAsAnArray) {
    struct Row {
        std::string text, delimiter;
        std::string count;
        std::vector<std::string> items; // Item1 .. Item<count> afterwards
    };
    // A delimiter at the end adds no empty piece, but one at the start or a doubled one does. An
    // empty delimiter yields the whole text as one piece, and an empty text yields none.
    const Row rows[] = {
        {"a,,b", ",", "3", {"a", "", "b"}}, {"a,b,", ",", "2", {"a", "b"}},
        {",a", ",", "2", {"", "a"}},        {"a--b--c", "--", "3", {"a", "b", "c"}},
        {"abc", "", "1", {"abc"}},          {"", ",", "0", {}},
        {"aXbxc", "x", "2", {"aXb", "c"}}, // the delimiter is case-sensitive
    };
    for (const Row& row : rows) {
        // No row has more than three pieces, so Item4 at least stays old. The last check of each
        // row relies on this to show that the command writes nothing past its count.
        for (int i = 1; i <= 4; ++i) {
            variables.SetVariable("Item" + std::to_string(i), "old");
        }
        Run("StrParse \"" + row.text + "\" \"" + row.delimiter + "\" \"[n]\" \"[Item]\"");
        EXPECT_EQ(Var("n"), row.count) << row.text;
        for (std::size_t i = 0; i < row.items.size(); ++i) {
            EXPECT_EQ(Var("Item" + std::to_string(i + 1)), row.items[i]) << row.text << " #" << i;
        }
        EXPECT_EQ(Var("Item" + std::to_string(row.items.size() + 1)), "old") << row.text;
    }
}

TEST_F(Commands, MathAppliesDecimalsAfterTheGeneralEvaluation) {
    // A negative decimals argument selects the general format, so 10/4 gives 2.5 instead of 2.50.
    // An unset variable reads as empty, which leaves +1 to evaluate.
    const ResultCase rows[] = {
        {"Math \"10/4\" \"2\" \"[r]\"", "2.50"}, {"Math \"10/4\" \"-1\" \"[r]\"", "2.5"},
        {"Math \"1/0\" \"0\" \"[r]\"", "Error"}, {"Math \"1/3\" \"4\" \"[r]\"", "0.3333"},
        {"Math \"!7\" \"1\" \"[r]\"", "7.0"},    {"Math \"[none]+1\" \"0\" \"[r]\"", "1"},
        {"Math \"abc\" \"0\" \"[r]\"", "Error"},
    };
    for (const ResultCase& row : rows) {
        Run(row.line);
        EXPECT_EQ(Var("r"), row.result) << row.line;
    }
}

TEST_F(Commands, SetVarSystemInfoAndRandom) {
    // SetVar evaluates 2*3 before storing it, and the variable is found again under a name in
    // other letter case.
    Run("SetVar \"[COUNT]\" \"2*3\"\r\nSystemInfo \"count\" \"[a]\"\r\nSystemInfo \"PubDir\" "
        "\"[dir]\"\r\nSystemInfo \"NoSuchVariable\" \"[a2]\"");
    EXPECT_EQ(Var("a"), "6");
    EXPECT_EQ(Var("dir"), Var("PubDir"));
    EXPECT_EQ(Var("a2"), "");

    // A fixed seed makes the fifty rounds repeat exactly from run to run.
    engine.SeedRandom(7);
    for (int i = 0; i < 50; ++i) {
        Run("Random \"3\" \"[r]\"\r\nRandom \"-2\" \"[s]\"\r\nRandom \"0\" \"[t]\"");
        const int r = std::stoi(Var("r"));
        const int s = std::stoi(Var("s"));
        // The limit itself can come up: 3 allows 0 to 3, and -2 allows -2 to 0.
        EXPECT_TRUE(r >= 0 && r <= 3) << r;
        EXPECT_TRUE(s >= -2 && s <= 0) << s;
        EXPECT_EQ(Var("t"), "0");
    }
}

TEST_F(Commands, ExitAsksUnlessBothTextsAreEmpty) {
    host.settings["EXITBOXIMAGE"] = "door.bmp";
    // Answers are button numbers from 1: the first Exit gets 2, No, and the script goes on; the
    // second gets 1, Yes, and closes the window.
    host.queryAnswers = {2, 1};
    Run("Exit \"Quit\" \"Really?\"\r\nSetVar \"[after]\" \"went on\"");
    ASSERT_EQ(host.queries.size(), 1u);
    EXPECT_EQ(host.queries[0].title, "Quit");
    EXPECT_EQ(host.queries[0].buttons, "Yes|No");
    EXPECT_EQ(host.queries[0].picture, "door.bmp");
    EXPECT_EQ(host.closes, 0);
    EXPECT_EQ(Var("after"), "went on");

    Run("Exit \"\" \"Really?\"");
    EXPECT_EQ(host.closes, 1);
    Run("Exit \"\" \"\"");
    EXPECT_EQ(host.closes, 2);
    // Still two questions, so the Exit with both texts empty closed without asking.
    EXPECT_EQ(host.queries.size(), 2u);
}

TEST_F(Commands, DelayWaitsThroughTheRightHostCall) {
    // The sign picks the call: -200 waits 200 ms without handling messages, 200 uses the ordinary
    // delay, and 0 reaches neither. Suspend has to come before the last Delay, which then takes
    // the suspended path.
    Run("Delay \"-200\"\r\nDelay \"0\"\r\nDelay \"200\"\r\nSuspend \"True\"\r\nDelay \"50\"");
    EXPECT_EQ(host.waits, std::vector<int>{200});
    EXPECT_EQ(host.delays, std::vector<int>{200});
    EXPECT_EQ(host.suspendedDelays, std::vector<int>{50});
}

TEST_F(Commands, SuspendCountsAndDropsInputOnlyWhenReleased) {
    // Call looks the script up under its name with a colon in front. It suspends twice and
    // releases once, leaving one suspension for the engine to take back.
    host.archive[":Twice"] = "Suspend \"True\"\r\nSuspend \"TRUE\"\r\nSuspend \"false\"\r\nSetVar "
                             "\"[held]\" \"[depth]\"";
    int countDuringScript = -1;
    // The count is back at 0 once Run returns, so a handler put in place of PlayTone samples it in
    // mid-script.
    engine.Handlers().Set(code::PlayTone,
                          [&](CommandContext& c) { countDuringScript = c.engine.SuspendCount(); });
    Run("Call \"Twice\"");
    EXPECT_EQ(engine.SuspendCount(), 0) << "taken back when the invocation ended";
    Run("Suspend \"True\"\r\nSuspend \"True\"\r\nSuspend \"False\"\r\nPlayTone \"1\"");
    EXPECT_EQ(countDuringScript, 1);
    // Two suspensions and one release leave the count at 1, and neither that release nor the
    // clean-up at the end of the script drops input.
    EXPECT_EQ(host.inputDiscards, 0);
    Run("Suspend \"True\"\r\nSuspend \"False\"");
    EXPECT_EQ(host.inputDiscards, 1);
    Run("Suspend \"True\"\r\nSuspend \"False NoBuffer\"");
    // Unchanged, because NoBuffer releases without discarding the pending input.
    EXPECT_EQ(host.inputDiscards, 1);
}

TEST_F(Commands, SetMousePosGlidesEightPixelsPerStep) {
    host.pointer = std::pair{100, 100};
    Run("SetMousePos \"100\" \"100\"");
    EXPECT_TRUE(host.pointerMoves.empty());

    // 80 pixels at 8 per step make 10 moves, the first to 108.
    Run("SetMousePos \"180\" \"100\"");
    ASSERT_EQ(host.pointerMoves.size(), 10u);
    EXPECT_EQ(host.pointerMoves.front(), (std::pair{108, 100}));
    EXPECT_EQ(host.pointerMoves.back(), (std::pair{180, 100}));
    // Ten elements of 15, one wait per move; braces would make a vector of the two numbers 10 and
    // 15.
    EXPECT_EQ(host.waits, std::vector<int>(10, 15));

    host.pointerMoves.clear();
    Run("SetMousePos \"170\" \"80\""); // dx 10, dy 20: the longer axis sets the pace
    ASSERT_FALSE(host.pointerMoves.empty());
    // The longer distance is 20 pixels, and 20 / 8 = 2.5 is rounded up to 3 moves.
    EXPECT_EQ(host.pointerMoves.size(), 3u);
    EXPECT_EQ(host.pointerMoves.back(), (std::pair{170, 80}));
    for (const auto& [x, y] : host.pointerMoves) {
        EXPECT_TRUE(x >= 170 && x <= 180) << x;
        EXPECT_TRUE(y >= 80 && y <= 100) << y;
    }

    host.pointerMoves.clear();
    // At 8 pixels per step this would take about 250 million moves if the distance were not
    // limited.
    Run("SetMousePos \"2000000000\" \"80\"");
    EXPECT_LE(host.pointerMoves.size(), 2049u) << "a wild target is cut to a short glide";

    host.pointer = std::pair{12, 34};
    Run("GetMousePos \"[x]\" \"[y]\"\r\nClickMouse");
    EXPECT_EQ(Var("x"), "12");
    EXPECT_EQ(Var("y"), "34");
    EXPECT_EQ(host.clicks, 1);
}

TEST_F(Commands, HelpTopicFindsTheHelpFile) {
    Run("HelpTopic \"intro\"");
    EXPECT_TRUE(host.helpOpened.empty()) << "no help file set";

    host.settings["HELPFILE"] = "guide.hlp";
    host.embedded["guide.hlp"] = "guide.hlp";
    Run("HelpTopic \"intro\"");
    // Variables in the setting are replaced first, and the resulting path is opened as it stands
    // instead of being extracted.
    host.settings["HELPFILE"] = "[PubDir]guide.hlp";
    Run("HelpTopic \"\"");
    host.settings["HELPFILE"] = "missing.hlp";
    Run("HelpTopic \"x\"");
    // The missing file added no entry, and LastError below stays empty: it is passed over in
    // silence.
    ASSERT_EQ(host.helpOpened.size(), 2u);
    EXPECT_EQ(host.helpOpened[0],
              (std::pair<std::string, std::string>{"Z:\\tmp\\extract\\guide.hlp", "intro"}));
    EXPECT_EQ(host.helpOpened[1].first, Var("PubDir") + "guide.hlp");
    EXPECT_EQ(host.helpOpened[1].second, "");
    EXPECT_EQ(Var("LastError"), "");

    host.helpViewerPresent = false;
    host.settings["HELPFILE"] = "guide.hlp";
    Run("HelpTopic \"\"");
    EXPECT_EQ(Var("LastError"), "No application is associated with this file!");
}

TEST_F(Commands, VariableCommandsRoundTripThroughAFile) {
    // Clearing between save and load matters: without it the values would still be there even if
    // loading did nothing. Line breaks are saved as codes, which keeps each variable on one line
    // of the file.
    Run("SetVar \"[Name]\" \"Ann\"\r\nSetVar \"[Text]\" \"a[#13][#10]b\"\r\nSaveVariables "
        "\"C:\\vars.txt\"\r\nClearVariables\r\nLoadVariables \"C:\\vars.txt\"");
    EXPECT_EQ(host.diskFiles["C:\\vars.txt"], "Name=Ann\r\nText=a[#13][#10]b\r\n");
    EXPECT_EQ(Var("Text"), "a\r\nb");
    // The range runs from 0 up to and including the given index, so both ends must be gone.
    Run("SetVar \"[Item0]\" \"x\"\r\nSetVar \"[Item3]\" \"y\"\r\nDeleteArray \"[Item]\" \"3\"");
    EXPECT_EQ(Var("Item0"), "");
    EXPECT_EQ(Var("Item3"), "");
}

} // namespace
} // namespace quarvel::engine
