#include "engine/script_runner.h"
#include "script_host.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace quarvel::engine {
namespace {

using testing::ScriptHost;

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

class Runner : public ::testing::Test {
protected:
    Runner() { host.engine = &engine; }

    void Run(const std::string& text, bool noPageChange = false, bool fromWebLink = false,
             int pendingPage = -1, std::string_view owner = "") {
        engine.RunActionScript(text, noPageChange, fromWebLink, pendingPage, owner);
    }
    std::string Var(std::string_view name) { return variables.GetVariable(name); }
    std::string LastError() { return Var("LastError"); }

    ScriptHost host;
    VariableStore variables{host};
    ScriptEngine engine{host, variables};
};

// Each script appends to [out]; the expected text shows which lines ran.
struct FlowCase {
    const char* name;
    std::string script;
    std::string out;
};

class ControlFlow : public Runner, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(ControlFlow, RunsTheExpectedLines) {
    Run(GetParam().script);
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Var("out"), GetParam().out);
}

const FlowCase kFlowCases[] = {
    {"CommentAndLabelOnly", Lines({".just a note", ":Start"}), ""},
    {"EmptyAndBlankLines", "\r\n   \r\n\tSetVar \"[out]\" \"x\"", "x"},
    {"LinesEndAtCrLfOrBare",
     "SetVar \"[out]\" \"a\"\rSetVar \"[out]\" \"[out]b\"\nSetVar "
     "\"[out]\" \"[out]c\"",
     "abc"},
    {"IfTrueRunsBodySkipsElse",
     Lines({"If \"1\" \"=\" \"1\"", "SetVar \"[out]\" \"T\"", "Else", "SetVar \"[out]\" \"F\"",
            "EndIf"}),
     "T"},
    {"IfFalseSkipsNestedIfToOuterElse",
     Lines({"If \"1\" \"=\" \"2\"", "If \"1\" \"=\" \"1\"", "SetVar \"[out]\" \"inner\"", "Else",
            "SetVar \"[out]\" \"innerElse\"", "EndIf", "Else", "SetVar \"[out]\" \"outerElse\"",
            "EndIf"}),
     "outerElse"},
    {"TwoElseAfterTrueBranch",
     Lines({"If \"a\" \"=\" \"A\"", "SetVar \"[out]\" \"1\"", "Else", "SetVar \"[out]\" \"[out]2\"",
            "Else", "SetVar \"[out]\" \"[out]3\"", "EndIf", "SetVar \"[out]\" \"[out]4\""}),
     "14"},
    {"TwoElseAfterFalseBranch",
     Lines({"If \"a\" \"=\" \"B\"", "SetVar \"[out]\" \"1\"", "Else", "SetVar \"[out]\" \"[out]2\"",
            "Else", "SetVar \"[out]\" \"[out]3\"", "EndIf", "SetVar \"[out]\" \"[out]4\""}),
     "24"},
    {"EmptyVariableComparesAsEmptyText",
     Lines({"If \"[none]\" \"=\" \"\"", "SetVar \"[out]\" \"empty\"", "EndIf",
            "If \"[none]\" \"=\" \"0\"", "SetVar \"[out]\" \"[out] zero\"", "EndIf"}),
     "empty"},
    {"LoneElseSkipsToTheNextEndIf",
     Lines({"Else", "SetVar \"[out]\" \"a\"", "EndIf", "SetVar \"[out]\" \"[out]b\""}), "b"},
    {"StrayEndIfAndEndWhileIgnored",
     Lines({"EndIf", "EndWhile", "EndLoop", "SetVar \"[out]\" \"ran\""}), "ran"},
    {"WhileFalseSkipsNestedWhile",
     Lines({"While \"1\" \"=\" \"2\"", "While \"1\" \"=\" \"1\"", "SetVar \"[out]\" \"x\"",
            "EndWhile", "SetVar \"[out]\" \"y\"", "EndWhile", "SetVar \"[out]\" \"[out]z\""}),
     "z"},
    {"WhileRetestsEveryIteration",
     Lines({"SetVar \"[i]\" \"0\"", "While \"[i]\" \"<\" \"3\"", "SetVar \"[i]\" \"[i]+1\"",
            "SetVar \"[out]\" \"[out][i]\"", "EndWhile"}),
     "123"},
    {"LoopCountsDown",
     Lines({"Loop \"5\" \"1\" \"[i]\"", "SetVar \"[out]\" \"[out][i]\"", "EndLoop"}), "54321"},
    {"LoopFromOneToOneRunsOnce",
     Lines({"Loop \"1\" \"1\" \"[i]\"", "SetVar \"[out]\" \"[out][i]\"", "EndLoop"}), "1"},
    {"NestedLoops",
     Lines({"Loop \"1\" \"2\" \"[i]\"", "Loop \"1\" \"3\" \"[j]\"",
            "SetVar \"[out]\" \"[out][i][j] \"", "EndLoop", "EndLoop"}),
     "11 12 13 21 22 23 "},
    {"LoopBoundsAreReadAgainEveryIteration",
     Lines({"SetVar \"[n]\" \"2\"", "Loop \"1\" \"[n]\" \"[i]\"", "SetVar \"[out]\" \"[out][i]\"",
            "If \"[i]\" \"=\" \"1\"", "SetVar \"[n]\" \"4\"", "EndIf", "EndLoop"}),
     "1234"},
    {"LoopBodySkippedAfterLastIterationIncludingNestedLoop",
     Lines({"Loop \"1\" \"2\" \"[i]\"", "SetVar \"[out]\" \"[out][i]\"", "EndLoop",
            "SetVar \"[out]\" \"[out].\""}),
     "12."},
    {"GotoLineNumberAndLabel",
     Lines({"GotoLine \"4\"", "SetVar \"[out]\" \"skipped\"", ":Here",
            "SetVar \"[out]\" \"[out]x\"", "If \"[out]\" \"=\" \"x\"", "GotoLine \" :HERE \"",
            "EndIf", "GotoLine \"10\"", "SetVar \"[out]\" \"never\"",
            "SetVar \"[out]\" \"[out].\""}),
     "xx."},
    {"GotoLineZeroAndNegativeStartAtLineOne",
     Lines({"SetVar \"[n]\" \"[n]+1\"", "SetVar \"[out]\" \"[out][n]\"", "If \"[n]\" \"<\" \"2\"",
            "GotoLine \"0\"", "EndIf", "If \"[n]\" \"<\" \"3\"", "GotoLine \"-3\"", "EndIf"}),
     "123"},
    {"GotoLinePastTheEndEndsTheScript",
     Lines({"SetVar \"[out]\" \"a\"", "GotoLine \"999\"", "SetVar \"[out]\" \"b\""}), "a"},
    {"ReturnEndsATopLevelScript",
     Lines({"SetVar \"[out]\" \"a\"", "Return", "SetVar \"[out]\" \"b\""}), "a"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ControlFlow, ::testing::ValuesIn(kFlowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Runner, SkipLinesRunsTheNextLineThenJumpsOverTheRest) {
    // Menu commands leave one action line per item below them this way.
    engine.Handlers().Set(code::PlayTone, [](CommandContext& c) { c.run.skipLinesAfterNext(2); });
    host.traceOn = true;
    Run(Lines({"PlayTone \"1\"", "SetVar \"[out]\" \"[out]a\"", "SetVar \"[out]\" \"[out]b\"",
               "SetVar \"[out]\" \"[out]c\"", "SetVar \"[out]\" \"[out]d\""}));
    EXPECT_EQ(Var("out"), "ad");
    ASSERT_EQ(host.traceLines.size(), 3u);
    EXPECT_EQ(host.traceLines[1], "script:2: SetVar \"[out]\" \"[out]a\"");
}

TEST_F(Runner, MenuBranchSkippingRunsOnlyTheChosenItemsLine) {
    // The second of three items: one branch line passed over now, the chosen
    // one runs, the last branch line is passed over after it.
    engine.Handlers().Set(code::PlayTone, [](CommandContext& c) {
        c.run.skipLinesNow(1);
        c.run.skipLinesAfterNext(1);
    });
    Run(Lines({"PlayTone \"1\"", "SetVar \"[out]\" \"[out]a\"", "SetVar \"[out]\" \"[out]b\"",
               "SetVar \"[out]\" \"[out]c\"", "SetVar \"[out]\" \"[out]d\""}));
    EXPECT_EQ(Var("out"), "bd");
}

TEST_F(Runner, GotoLabelLoopsUntilTheConditionTurns) {
    Run(Lines({"SetVar \"[n]\" \"0\"", ":Top", "SetVar \"[n]\" \"[n]+1\"", "If \"[n]\" \"<\" \"5\"",
               "GotoLine \"top\"", "EndIf"}));
    EXPECT_EQ(Var("n"), "5");
    EXPECT_EQ(LastError(), "");
}

TEST_F(Runner, ScriptErrorsCarryTheLineAndStopEveryScript) {
    struct Row {
        std::string line;
        std::string error;
    };
    const Row rows[] = {
        {"Frobnicate \"x\"", "Frobnicate \"x\"\r\rI don't understand this command!"},
        {"AlertBox \"a\" \"b\" \"c\"",
         "AlertBox \"a\" \"b\" \"c\"\r\rThis action requires 2 parameter(s)."},
        {"AlertBox \"a\"", "AlertBox \"a\"\r\rThis action requires 2 parameter(s)."},
        {"SetVar \"[a]\" \"1",
         "SetVar \"[a]\" \"1\r\rThis expression is missing a quotation mark."},
        {"GotoLine \"Nowhere\"",
         "GotoLine \"Nowhere\"\r\rCommand references a label that does not exist."},
        {"Loop \"1\" \"2\" \"\"",
         "Loop action requires a variable.||For Example:||Loop \"1\" \"5\" \"[Var]\""},
        {"Call \"Missing\"", "Missing||A function with this name does not exist."},
        {"GotoPage \"NoSuchPage\"", "GotoPage \"NoSuchPage\"\r\rThis page does not exist."},
    };
    for (const Row& row : rows) {
        variables.SetLastError("");
        variables.SetVariable("after", "");
        Run(Lines({row.line, "SetVar \"[after]\" \"ran\""}));
        EXPECT_EQ(LastError(), row.error) << row.line;
        EXPECT_EQ(Var("after"), "") << row.line;
    }
}

TEST_F(Runner, MisspeltCommandInSkippedBranchStillStops) {
    Run(Lines({"If \"1\" \"=\" \"2\"", "SetVarr \"[a]\" \"1\"", "EndIf", "SetVar \"[b]\" \"1\""}));
    EXPECT_EQ(LastError(), "SetVarr \"[a]\" \"1\"\r\rI don't understand this command!");
    EXPECT_EQ(Var("b"), "");
}

TEST_F(Runner, ErrorInNestedScriptStopsOuterAndNextScriptRunsNormally) {
    host.archive[":Broken"] =
        Lines({"SetVar \"[inner]\" \"1\"", "Nonsense", "SetVar \"[inner]\" \"2\""});
    Run(Lines({"Call \"Broken\"", "SetVar \"[outer]\" \"ran\""}));
    EXPECT_EQ(Var("inner"), "1");
    EXPECT_EQ(Var("outer"), "");
    EXPECT_TRUE(engine.AbortScripts());

    Run(Lines({"SetVar \"[outer]\" \"next\""}));
    EXPECT_EQ(Var("outer"), "next");
    EXPECT_EQ(engine.ScriptDepth(), 0);
}

TEST_F(Runner, GoSubRunsTheLabelOfTheSubroutineScript) {
    engine.SetSubroutineText(Lines(
        {":Double", "SetVar \"[x]\" \"[x]*2\"", "Return", ":Inc", "SetVar \"[x]\" \"[x]+1\""}));
    Run(Lines(
        {"SetVar \"[x]\" \"3\"", "GoSub \"Double\"", "GoSub \":inc\"", "SetVar \"[y]\" \"[x]\""}));
    EXPECT_EQ(Var("y"), "7") << "Inc returns at the end of the subroutine script";
}

TEST_F(Runner, GoSubRecursionIsBoundedByAScriptError) {
    engine.SetSubroutineText(Lines({":Again", "SetVar \"[n]\" \"[n]+1\"", "GoSub \"Again\""}));
    Run(Lines({"GoSub \"Again\"", "SetVar \"[after]\" \"ran\""}));
    EXPECT_NE(LastError().find("nested too deeply"), std::string::npos) << LastError();
    EXPECT_EQ(Var("n"), std::to_string(ScriptEngine::kMaxScriptDepth - 1));
    EXPECT_EQ(Var("after"), "");
    EXPECT_EQ(engine.ScriptDepth(), 0);
    EXPECT_EQ(engine.CurrentRun(), nullptr);
}

TEST_F(Runner, LongScriptsHugeValuesAndSelfCallsStayBounded) {
    std::string script;
    for (int i = 0; i < 10000; ++i) {
        script += "SetVar \"[n]\" \"[n]+1\"\r\n";
    }
    Run(script);
    EXPECT_EQ(Var("n"), "10000");

    const std::string megabyte(1 << 20, 'x');
    variables.SetVariable("big", megabyte);
    Run(Lines({"StrLen \"[big][big]\" \"[len]\"", "SearchStr \"y\" \"[big]\" \"[at]\"",
               "StrReplace \"[big]\" \"x\" \"yy\" \"[bigger]\"",
               "StrLen \"[bigger]\" \"[len2]\""}));
    EXPECT_EQ(Var("len"), "2097152");
    EXPECT_EQ(Var("at"), "0");
    EXPECT_EQ(Var("len2"), "2097152");

    host.archive[":Self"] = "SetVar \"[calls]\" \"[calls]+1\"\r\nCall \"Self\"";
    Run("Call \"Self\"");
    EXPECT_NE(LastError().find("nested too deeply"), std::string::npos);
    EXPECT_EQ(Var("calls"), std::to_string(ScriptEngine::kMaxScriptDepth - 1));
}

TEST_F(Runner, CallPrefersTheArchiveEntryThenTheDiskFile) {
    host.archive[":Setup"] = "SetVar \"[from]\" \"archive\"";
    host.diskFiles["Setup"] = "SetVar \"[from]\" \"disk\"";
    host.diskFiles["OnDisk.txt"] = "SetVar \"[disk]\" \"yes\"\r\nSetVar \"[self]\" \"[Self]\"";
    Run(Lines({"Call \"Setup\"", "Call \"OnDisk.txt\""}), false, false, -1, "Button1");
    EXPECT_EQ(Var("from"), "archive");
    EXPECT_EQ(Var("disk"), "yes");
    EXPECT_EQ(Var("self"), "Button1") << "the called function keeps the owner";
}

TEST_F(Runner, WebLinkScriptsRefuseLocalCommands) {
    host.diskFiles["vars.txt"] = "secret=1\r\n";
    struct Row {
        std::string line;
        std::string refused; // the command name in the message, empty when allowed
    };
    const Row rows[] = {
        {"FileCopy \"a\" \"b\"", "FileCopy"},
        {"LoadVariables \"vars.txt\"", "LoadVariables"},
        {"SaveVariables \"vars.txt\"", "SaveVariables"},
        {"suspend \"True\"", "Suspend"},
        {"RunQuarvel \"x\" \"y\"", "RunQuarvel"},
        {"SetVar \"[ok]\" \"1\"", ""},
    };
    for (const Row& row : rows) {
        variables.SetLastError("");
        Run(row.line, false, true);
        if (row.refused.empty()) {
            EXPECT_EQ(LastError(), "") << row.line;
        } else {
            EXPECT_EQ(LastError(),
                      "The " + row.refused + " action cannot originate from a Web Browser link.")
                << row.line;
        }
    }
    EXPECT_EQ(Var("ok"), "1");
    EXPECT_EQ(Var("secret"), "");
    EXPECT_EQ(engine.SuspendCount(), 0);

    const std::uint8_t text[] = {ptText};
    ActionGroupRec& plugIn =
        engine.Commands().NewActionGroup("Extra", "extra.so", nullptr, kPlugInGroup);
    engine.Commands().RegisterAction(plugIn, 1, "Harmless", text, 1);
    int plugInRuns = 0;
    engine.SetPlugInHandler([&](CommandContext&) { ++plugInRuns; });
    Run("Harmless \"x\"", false, true);
    EXPECT_EQ(LastError(), "The Harmless action cannot originate from a Web Browser link.");
    Run("Harmless \"x\"");
    EXPECT_EQ(plugInRuns, 1);
}

TEST_F(Runner, NavigationIsRefusedWhereNoPageChangeIsAllowed) {
    Run(Lines({"GotoNextPage", "SetVar \"[after]\" \"1\""}), true);
    EXPECT_EQ(LastError(), "Page change actions are not allowed here.");
    EXPECT_TRUE(host.navigations.empty());
    EXPECT_EQ(Var("after"), "");
}

TEST_F(Runner, PageChangeAtTheEndOfAScriptRunsThePageScriptsAfterIt) {
    host.pageTitles = {"", "One", "Two"};
    host.currentPage = 1;
    host.exitAction = "SetVar \"[order]\" \"[order] exit:[depth]\"";
    host.enterActions[2] = "SetVar \"[order]\" \"[order] enter\"";
    host.traceOn = true;
    Run(Lines(
            {"SetVar \"[order]\" \"click\"", "GotoPage \"Two\"", ".only comments below", "EndIf"}),
        false, false, -1, "Button1");
    EXPECT_EQ(Var("order"), "click exit: enter");
    EXPECT_EQ(host.traceLines.at(2), "ExitAction:1: SetVar \"[order]\" \"[order] exit:[depth]\"")
        << "the queued script keeps its own name";
    EXPECT_EQ(variables.selfName(), "");
    EXPECT_EQ(host.currentPage, 2);
    EXPECT_EQ(engine.ScriptDepth(), 0);
    EXPECT_FALSE(engine.HasQueuedScript());
}

TEST_F(Runner, PageChangeFollowedByCommandsRunsThePageScriptsNested) {
    host.pageTitles = {"", "One", "Two"};
    host.currentPage = 1;
    host.exitAction = "SetVar \"[order]\" \"[order] exit\"";
    host.enterActions[2] = "SetVar \"[order]\" \"[order] enter\"";
    Run(Lines(
        {"SetVar \"[order]\" \"click\"", "GotoNextPage", "SetVar \"[order]\" \"[order] rest\""}));
    EXPECT_EQ(Var("order"), "click exit enter rest");
    EXPECT_EQ(host.currentPage, 2);
}

TEST_F(Runner, PendingPageIsShownWhenTheScriptEndsUnlessAborted) {
    Run("SetVar \"[a]\" \"1\"", true, false, 2);
    EXPECT_EQ(host.pagesShown, std::vector<int>{2});
    Run("Nonsense", true, false, 3);
    EXPECT_EQ(host.pagesShown, std::vector<int>{2});
    host.currentPage = 2;
    Run("SetVar \"[a]\" \"2\"", true, false, 2);
    EXPECT_EQ(host.pagesShown, std::vector<int>{2}) << "the target is already shown";
}

TEST_F(Runner, PumpsBetweenLinesAndOnlyEscWhileSuspended) {
    Run(Lines({"SetVar \"[a]\" \"1\"", "Suspend \"True\"", "SetVar \"[a]\" \"2\"",
               "Suspend \"False NoBuffer\"", "SetVar \"[a]\" \"3\""}));
    // Before lines 2 to 5: lines 3 and 4 follow the suspension.
    const std::vector<PumpMode> expected{PumpMode::All, PumpMode::EscOnly, PumpMode::EscOnly,
                                         PumpMode::All};
    EXPECT_EQ(host.pumps, expected);
    EXPECT_EQ(host.inputDiscards, 0);
    EXPECT_EQ(host.idleRestarts, 5);
}

TEST_F(Runner, SuspensionsStillHeldAreTakenBackWhenTheScriptEnds) {
    host.archive[":Hold"] = Lines({"Suspend \"True\"", "Suspend \"True\"", "Suspend \"False\""});
    Run(Lines({"Suspend \"True\"", "Call \"Hold\"", "SetVar \"[count]\" \"x\""}));
    EXPECT_EQ(engine.SuspendCount(), 0);
    EXPECT_EQ(host.inputDiscards, 0) << "the False inside left the outer suspension in force";

    Run(Lines({"Suspend \"True\"", "Suspend \"False\""}));
    EXPECT_EQ(host.inputDiscards, 1);
}

TEST_F(Runner, EventsDuringPumpingRunNestedAndMayAbortTheOuterScript) {
    int pumps = 0;
    host.onPump = [&] {
        if (++pumps == 2) {
            engine.RunActionScript("SetVar \"[nested]\" \"[a]\"", false, false, -1, "Timer1");
        }
        if (pumps == 3) {
            engine.RunActionScript("Broken", false, false, -1, "Timer1");
        }
    };
    Run(Lines({"SetVar \"[a]\" \"1\"", "SetVar \"[a]\" \"2\"", "SetVar \"[a]\" \"3\"",
               "SetVar \"[a]\" \"4\""}),
        false, false, -1, "Button1");
    EXPECT_EQ(Var("nested"), "2");
    EXPECT_EQ(Var("a"), "3") << "the abort stops the outer script at its next line";
    EXPECT_EQ(variables.selfName(), "Timer1");
}

TEST_F(Runner, TraceShowsOwnerLineNumberAndText) {
    host.traceOn = true;
    engine.SetSubroutineText(Lines({":Sub", "Return"}));
    Run(Lines({"If \"1\" \"=\" \"2\"", "SetVar \"[a]\" \"1\"", "EndIf", "GoSub \"Sub\""}), false,
        false, -1, "Button1");
    const std::vector<std::string> expected{
        "Button1:1: If \"1\" \"=\" \"2\"", "Button1:4: GoSub \"Sub\"",
        "Button1/SubroutineAction:1: GotoLine \"Sub\"", "Button1/SubroutineAction:2: :Sub",
        "Button1/SubroutineAction:3: Return"};
    EXPECT_EQ(host.traceLines, expected);
}

TEST_F(Runner, CommandsWithoutHandlerSayOnceAndTheScriptGoesOn) {
    Run(Lines({"PlayTone \"440\"", "PlayTone \"880\"", "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_NE(host.notices[0].find("PlayTone"), std::string::npos);
    EXPECT_EQ(Var("after"), "ran");
    EXPECT_EQ(LastError(), "");
}

TEST_F(Runner, AHandlerThatThrowsBecomesAScriptError) {
    engine.Handlers().Set(code::PlayTone,
                          [](CommandContext&) { throw std::runtime_error("device lost"); });
    Run(Lines({"PlayTone \"440\"", "SetVar \"[after]\" \"ran\""}));
    EXPECT_EQ(LastError(), "PlayTone \"440\"\r\rdevice lost");
    EXPECT_EQ(Var("after"), "");
    EXPECT_EQ(engine.ScriptDepth(), 0);
}

} // namespace
} // namespace quarvel::engine
