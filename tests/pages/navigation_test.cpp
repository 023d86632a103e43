// Page navigation through the real script engine: the navigation commands,
// PageChangeAction, exit and enter actions, history and StartupAction.
#include "../engine/fake_host.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/quarvel_obj.h"
#include "pages/navigation.h"
#include "pages/page_list.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::pages {
namespace {

// Records the page messages its page receives.
class Probe : public objects::TQuarvelObj {
public:
    Probe(QWidget* parent, std::string page, std::vector<std::string>& log)
        : TQuarvelObj(parent), page_(std::move(page)), log_(log) {}
    int objectMessage(const objects::ObjectMessage& message) override {
        switch (message.id) {
        case objects::OM_PAGELEAVE:
            log_.push_back("leave " + page_);
            break;
        case objects::OM_PAGEENTER:
            log_.push_back("enter " + page_);
            break;
        case objects::OM_PAGESHOWN:
            log_.push_back("shown " + page_);
            break;
        default:
            break;
        }
        return 0;
    }

private:
    std::string page_;
    std::vector<std::string>& log_;
};

// The engine's host, with navigation handed to the navigator under test.
class NavigationHost : public engine::testing::FakeHost {
public:
    PageNavigator* navigator = nullptr;
    bool navigate(engine::Navigation kind, std::string_view pageName) override {
        return navigator->Navigate(kind, pageName);
    }
    void showPage(int index) override { navigator->ShowPage(index); }
    int currentPageIndex() override { return navigator->CurrentPage(); }
    // ClickMouse "presses a button": runs the next of `clicks` nested, as an
    // object's click action, before the clicking script goes on.
    engine::ScriptEngine* engine = nullptr;
    std::vector<std::string> clicks;
    void clickAtPointer() override {
        if (engine != nullptr && !clicks.empty()) {
            const std::string action = clicks.front();
            clicks.erase(clicks.begin());
            engine->RunActionScript(action, false, false, -1, "Button");
        }
    }
};

// Appends `text` to [log].
std::string Log(std::string_view text) {
    return "SetVar \"[log]\" \"[log]" + std::string(text) + "\"";
}

class Navigation : public ::testing::Test {
protected:
    Navigation() {
        host.navigator = &navigator;
        host.engine = &engine;
        pages.resize(200, 100);
        for (const char* name : {"", "Intro", "Two", "Three"}) {
            TQVPage* page = pages.AddPage(name, pages.PageCount());
            TQuarvelBackground* background = page->CreateBackground();
            new Probe(background, *name ? name : "master", messages);
        }
        for (int i = 1; i <= 3; ++i) {
            background(i)->setEnterAction(Log("E" + std::to_string(i) + ";"));
        }
        navigator.hooks().pageShown = [this](int index) {
            messages.push_back("snapshot " + pages.Page(index)->Caption());
        };
    }

    TQuarvelBackground* background(int index) { return pages.Page(index)->Background(); }
    void Run(const std::string& text, bool noPageChange = false) {
        engine.RunActionScript(text, noPageChange, false, -1, {});
    }
    std::string Var(std::string_view name) { return variables.GetVariable(name); }
    // Shows page `index` as start-up does and forgets what that logged.
    void Start(int index) {
        navigator.ShowPage(index);
        variables.SetVariable("log", "");
        messages.clear();
    }
    std::vector<int> History() const {
        return {navigator.History().begin(), navigator.History().end()};
    }

    NavigationHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    TQVPageList pages;
    PageNavigator navigator{pages, engine};
    std::vector<std::string> messages;
};

TEST_F(Navigation, CommandsReachTheirTargets) {
    struct Row {
        int from;
        const char* script;
        int to;
    };
    const Row rows[] = {
        {1, "GotoPage \"Two\"", 2}, {1, "GotoPage \"THREE\"", 3}, {3, "GotoPage \"intro\"", 1},
        {1, "GotoNextPage", 2},     {3, "GotoNextPage", 3}, // the last page: nothing happens
        {2, "GotoPrevPage", 1},     {1, "GotoPrevPage", 1}, // page 1: nothing
        {3, "GotoFirstPage", 1},    {1, "GotoLastPage", 3},       {3, "GotoLastPage", 3},
    };
    for (const Row& row : rows) {
        Start(row.from);
        Run(row.script);
        EXPECT_EQ(navigator.CurrentPage(), row.to) << row.script << " from " << row.from;
        EXPECT_EQ(Var("LastError"), "") << row.script;
        if (row.to == row.from) {
            EXPECT_EQ(Var("log"), "") << row.script << ": no enter action runs";
        }
    }
}

TEST_F(Navigation, GotoPageToAMissingPageOrTheMasterPageIsAScriptError) {
    for (const char* line : {"GotoPage \"Nowhere\"", "GotoPage \"\""}) {
        Start(1);
        Run(std::string(line) + "\r\n" + Log("after"));
        EXPECT_EQ(Var("LastError"), std::string(line) + "\r\rThis page does not exist.");
        EXPECT_EQ(Var("log"), "") << "the script stops";
        EXPECT_EQ(navigator.CurrentPage(), 1);
    }
}

TEST_F(Navigation, ShowPageSendsThePageMessagesAroundTheSnapshot) {
    Start(1);
    Run("GotoPage \"Two\"");
    const std::vector<std::string> expected = {"leave Intro",  "leave master", "enter Two",
                                               "enter master", "snapshot Two", "shown Two",
                                               "shown master"};
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(Var("log"), "E2;");
}

TEST_F(Navigation, PageChangeActionRedirectsOrCancels) {
    struct Row {
        const char* action;
        int landsOn;
        const char* lastError;
    };
    const Row rows[] = {
        {"SetVar \"[PageChangeName]\" \"Three\"", 3, ""},
        {"SetVar \"[seen]\" \"[PageChangeName]\"", 2, ""}, // left alone: the target stays
        {"SetVar \"[PageChangeName]\" \"\"", 1, ""},       // emptied: no change, no message
        {"SetVar \"[PageChangeName]\" \"Nowhere\"", 1, "This page does not exist."},
    };
    for (const Row& row : rows) {
        navigator.setPageChangeAction(row.action);
        Start(1);
        variables.SetVariable("LastError", "");
        Run("GotoPage \"Two\"");
        EXPECT_EQ(navigator.CurrentPage(), row.landsOn) << row.action;
        EXPECT_EQ(Var("LastError"), row.lastError) << row.action;
        EXPECT_EQ(variables.findUser("PageChangeName"), nullptr) << "deleted after the action";
    }
    EXPECT_EQ(Var("seen"), "Two");
    // The redirection applies to changes from any source.
    navigator.setPageChangeAction("SetVar \"[PageChangeName]\" \"Three\"");
    Start(1);
    navigator.ChangePage(2);
    EXPECT_EQ(navigator.CurrentPage(), 3);
    // Navigation inside the PageChangeAction is refused.
    navigator.setPageChangeAction("GotoPage \"Intro\"");
    Start(2);
    navigator.ChangePage(3);
    EXPECT_EQ(Var("LastError"), "Page change actions are not allowed here.");
    EXPECT_EQ(navigator.CurrentPage(), 2);
}

TEST_F(Navigation, ExitActionRunsFirstAndTheSwitchFollowsItsEnd) {
    background(2)->setExitAction(Log("X2;"));
    Start(2);
    // With commands after the change, the exit action runs at once, the page
    // changes when it ends, and the remaining commands see the new page.
    Run("GotoNextPage\r\n" + Log("A;"));
    EXPECT_EQ(Var("log"), "X2;E3;A;");
    EXPECT_EQ(navigator.CurrentPage(), 3);

    // A change at the end of a script: the same order, queued behind it.
    Start(2);
    Run(Log("B;") + "\r\nGotoNextPage\r\n.done");
    EXPECT_EQ(Var("log"), "B;X2;E3;");
    EXPECT_EQ(navigator.CurrentPage(), 3);
}

TEST_F(Navigation, AChangeAtTheEndOfAScriptQueuesItsScriptsBehindIt) {
    // A queued exit action ends the running script at once, so its closing
    // comment is never reached; a nested one returns to it.
    background(2)->setExitAction(Log("X2;"));
    struct Row {
        const char* name;
        std::string script;
        const char* pageChangeAction;
        bool queued;
    };
    const Row rows[] = {
        {"last command", "GotoNextPage\r\n.end", "", true},
        {"commands follow", "GotoNextPage\r\n.end\r\n" + Log("A;"), "", false},
        {"page-change action", "GotoNextPage\r\n.end", "SetVar \"[seen]\" \"1\"", false},
    };
    host.traceOn = true;
    for (const Row& row : rows) {
        navigator.setPageChangeAction(row.pageChangeAction);
        Start(2);
        host.traceLines.clear();
        Run(row.script);
        EXPECT_EQ(navigator.CurrentPage(), 3) << row.name;
        const bool endReached =
            std::any_of(host.traceLines.begin(), host.traceLines.end(),
                        [](const std::string& line) { return line.ends_with(".end"); });
        EXPECT_EQ(endReached, !row.queued) << row.name;
        EXPECT_TRUE(Var("log").starts_with("X2;E3;")) << row.name;
    }
}

TEST_F(Navigation, AChangeThatStartsNoScriptQueuesTheNextNestedOne) {
    // A script clicks two buttons whose actions end with a page change. A
    // change at the end of a script queues the next script requested, meant
    // for the scripts the change starts. When the new page starts none, the
    // next one requested while scripts still run is the second click's
    // action: it is queued, ends the clicking script (B is never logged) and
    // runs after it. With enter actions, they are the ones queued and the
    // clicking script runs to its end.
    struct Row {
        const char* name;
        bool enterActions;
        const char* log;
    };
    const Row rows[] = {
        {"pages without enter actions", false, "A;"},
        {"pages with enter actions", true, "E2;A;E3;B;"},
    };
    for (const Row& row : rows) {
        for (int i = 2; i <= 3; ++i) {
            background(i)->setEnterAction(row.enterActions ? Log("E" + std::to_string(i) + ";")
                                                           : std::string());
        }
        Start(1);
        host.clicks = {"GotoPage \"Two\"", "GotoPage \"Three\""};
        Run("ClickMouse\r\n" + Log("A;") + "\r\nClickMouse\r\n" + Log("B;"));
        EXPECT_EQ(Var("log"), row.log) << row.name;
        EXPECT_EQ(navigator.CurrentPage(), 3) << row.name;
        EXPECT_TRUE(host.clicks.empty()) << row.name;
        // The next script started while none runs is not queued.
        Run(Log("C;"));
        EXPECT_EQ(Var("log"), std::string(row.log) + "C;") << row.name;
    }
}

TEST_F(Navigation, ExitActionThatNavigatesFailsAndStopsTheChange) {
    background(2)->setExitAction("GotoPage \"Intro\"");
    Start(2);
    Run("GotoNextPage\r\n" + Log("A;"));
    EXPECT_EQ(Var("LastError"), "Page change actions are not allowed here.");
    EXPECT_EQ(navigator.CurrentPage(), 2);
    EXPECT_EQ(Var("log"), "");
}

TEST_F(Navigation, ReturnToPageWalksTheHistoryBack) {
    Start(1);
    Run("GotoPage \"Two\"");
    Run("GotoPage \"Three\"");
    EXPECT_EQ(History(), (std::vector<int>{1, 2}));
    Run("ReturnToPage");
    EXPECT_EQ(navigator.CurrentPage(), 2);
    Run("ReturnToPage");
    EXPECT_EQ(navigator.CurrentPage(), 1);
    EXPECT_TRUE(History().empty());
    Run("ReturnToPage");
    EXPECT_EQ(navigator.CurrentPage(), 1);
}

TEST_F(Navigation, ReturnToPageOnAnEmptyHistoryDoesNothing) {
    Run("ReturnToPage");
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(Var("LastError"), "");
}

TEST_F(Navigation, HistoryKeepsTheLatestTwentyFiveEntries) {
    Start(1);
    for (int i = 0; i < 30; ++i) {
        navigator.ChangePage(i % 2 == 0 ? 2 : 3);
    }
    const std::vector<int> history = History();
    ASSERT_EQ(history.size(), 25u);
    // Entries: 1 (the start page left first), then 2 and 3 by turns; the
    // oldest five went, the start page with them.
    EXPECT_EQ(std::count(history.begin(), history.end(), 1), 0);
    EXPECT_EQ(history.front(), 2);
    EXPECT_EQ(history.back(), 2); // the page left by the last change
}

TEST_F(Navigation, StartupActionRunsOnceBeforeTheFirstEnterAction) {
    navigator.setStartupAction(Log("S;"));
    navigator.ShowPage(1);
    EXPECT_EQ(Var("log"), "S;E1;");
    EXPECT_TRUE(navigator.StartupActionDone());
    navigator.ShowPage(2);
    EXPECT_EQ(Var("log"), "S;E1;E2;");
    // Showing the shown page again (as the start page is at start-up)
    // records it and runs its enter action.
    navigator.ShowPage(2);
    EXPECT_EQ(Var("log"), "S;E1;E2;E2;");
    EXPECT_EQ(History(), (std::vector<int>{1, 2}));
}

TEST_F(Navigation, AStartupActionThatChangesPageSkipsTheOldEnterAction) {
    navigator.setStartupAction("GotoPage \"Three\"");
    navigator.ShowPage(1);
    EXPECT_EQ(navigator.CurrentPage(), 3);
    EXPECT_EQ(Var("log"), "E3;");
}

TEST_F(Navigation, InvalidIndexesDoNothing) {
    Start(1);
    for (int index : {-1, 0, 4, 99}) {
        navigator.ChangePage(index);
        EXPECT_EQ(navigator.CurrentPage(), 1) << index;
    }
    navigator.ShowPage(17);
    EXPECT_TRUE(History().empty());
}

TEST_F(Navigation, HooksSeeThePageChange) {
    std::vector<std::string> calls;
    NavigationHooks& hooks = navigator.hooks();
    hooks.windowVisible = [] { return true; };
    hooks.aboutToSwitch = [&](bool effect) {
        calls.push_back((effect ? "capture " : "note ") + std::to_string(pages.PageIndex()));
    };
    hooks.present = [&](const QImage& picture, const std::string& effect, int speed) {
        calls.push_back("present " + effect + " " + std::to_string(speed) + " " +
                        std::to_string(picture.width()));
        return true;
    };
    hooks.plugInEvent = [&](int event, int argument) {
        calls.push_back("plug-in " + std::to_string(event) + " " + std::to_string(argument));
    };
    hooks.restartIdleTimer = [&] { calls.push_back("idle"); };
    Start(1);
    calls.clear();
    background(2)->setEffect("Slide Left");
    background(2)->setEffectSpeed(7);
    background(2)->SetDisplayRect(QRect(0, 0, 120, 90));
    navigator.ChangePage(2);
    const std::vector<std::string> expected = {"plug-in 6 2", "capture 1",
                                               "present Slide Left 7 120", "idle"};
    EXPECT_EQ(calls, expected);
    // A page without an effect is still noted as shown, so that the next
    // effect starts from it.
    calls.clear();
    navigator.ChangePage(3);
    const std::vector<std::string> plain = {"plug-in 6 3", "note 2", "idle"};
    EXPECT_EQ(calls, plain);
}

} // namespace
} // namespace quarvel::pages
