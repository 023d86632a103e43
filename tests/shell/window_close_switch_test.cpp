// The close query's order and the ShutdownStatus rule; the publication
// switch's file lookup, options and its missing-file and veto paths.

#include "platform/paths.h"
#include "shell/close_query.h"
#include "shell/switch_publication.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quarvel::shell;

// Records each veto asked, in order, and answers as told.
struct CloseScript {
    bool mailBusy = false;
    // True refuses the close, in spite of the name; false lets the window close although mail is
    // in progress.
    bool cancelMail = false;
    bool saverAllows = true;
    bool passwordGiven = true;
    std::optional<std::string> statusAfterAction; // nullopt: the action leaves it alone
    // Looked at first in runScript, so it wins over statusAfterAction when both are set.
    bool actionDeletesStatus = false;
    std::vector<std::string> asked;
    std::map<std::string, std::string> variables;

    // Builds hooks that point back to this object, so it must outlive them and stay in place. A
    // copy of the script made afterwards does not receive what they record.
    CloseQueryHooks hooks(bool saverRun, std::string password, std::string action) {
        CloseQueryHooks h;
        h.mailInProgress = [this] {
            asked.push_back("mail?");
            return mailBusy;
        };
        h.askCancelMail = [this] {
            asked.push_back("cancel mail");
            return cancelMail;
        };
        h.screenSaverRun = saverRun;
        h.screenSaverAllowsClose = [this] {
            asked.push_back("saver");
            return saverAllows;
        };
        h.exitPassword = std::move(password);
        h.askExitPassword = [this](const std::string&) {
            asked.push_back("password");
            return passwordGiven;
        };
        h.shutdownAction = std::move(action);
        h.setVariable = [this](std::string_view name, std::string_view value) {
            variables[std::string(name)] = std::string(value);
        };
        // Answers nullopt for an unknown name, which keeps a deleted variable apart from one set
        // to an empty text.
        h.getVariable = [this](std::string_view name) -> std::optional<std::string> {
            auto it = variables.find(std::string(name));
            if (it == variables.end()) {
                return std::nullopt;
            }
            return it->second;
        };
        h.deleteVariable = [this](std::string_view name) { variables.erase(std::string(name)); };
        h.runScript = [this](const std::string& script) {
            // Records the status at the moment the action starts, which proves that the query set
            // it beforehand. The map's operator[] would add an empty entry if it were not set.
            asked.push_back("run " + script + " with " + variables["ShutdownStatus"]);
            if (actionDeletesStatus) {
                variables.erase("ShutdownStatus");
            } else if (statusAfterAction) {
                variables["ShutdownStatus"] = *statusAfterAction;
            }
        };
        return h;
    }
};

TEST(CloseQuery, VetoesAreAskedInOrderAndTheFirstVetoEndsTheQuery) {
    struct Case {
        const char* name;
        CloseScript script;
        bool saverRun;
        const char* password;
        const char* action;
        bool allowed;
        std::vector<std::string> asked;
    };
    // Applies one change to a default script, which lets every step through, so a case names just
    // what differs.
    auto script = [](auto change) {
        CloseScript s;
        change(s);
        return s;
    };
    // The order is mail, saver, password, action. Each case lists the whole record, so a step
    // asked after a refusal fails the test. An empty password or action skips its step, which is
    // why "nothing set" asks about mail alone.
    const std::vector<Case> cases = {
        {"nothing set", {}, false, "", "", true, {"mail?"}},
        {"mail busy, user cancels closing",
         script([](CloseScript& s) { s.mailBusy = true, s.cancelMail = true; }),
         true,
         "pw",
         "Act",
         false,
         {"mail?", "cancel mail"}},
        {"mail busy, user lets it go",
         script([](CloseScript& s) { s.mailBusy = true; }),
         false,
         "",
         "",
         true,
         {"mail?", "cancel mail"}},
        {"screen saver refuses",
         script([](CloseScript& s) { s.saverAllows = false; }),
         true,
         "pw",
         "Act",
         false,
         {"mail?", "saver"}},
        {"saver check only in the saver run",
         script([](CloseScript& s) { s.saverAllows = false; }),
         false,
         "",
         "",
         true,
         {"mail?"}},
        {"wrong exit password",
         script([](CloseScript& s) { s.passwordGiven = false; }),
         false,
         "pw",
         "Act",
         false,
         {"mail?", "password"}},
        {"all passed, action leaves the status",
         {},
         true,
         "pw",
         "Act",
         true,
         {"mail?", "saver", "password", "run Act with TRUE"}},
    };
    // Taken by value because the table is const and the hooks write into the script. The copy
    // lives until the end of the loop body, so the record can still be read after the query.
    for (Case c : cases) {
        EXPECT_EQ(RunCloseQuery(c.script.hooks(c.saverRun, c.password, c.action)), c.allowed)
            << c.name;
        EXPECT_EQ(c.script.asked, c.asked) << c.name;
    }
}

TEST(CloseQuery, ShutdownStatusDecidesAndIsDeletedAfterwards) {
    struct Case {
        std::optional<std::string> status;
        bool deleted;
        bool allowed;
    };
    // Only "TRUE", in any letter case, allows the close; an empty text or "no" refuses just as
    // "false" does. When the action leaves the status alone, the TRUE set before it still stands.
    const Case cases[] = {
        {"false", false, false},     {"FALSE", false, false},
        {"true", false, true},       {"TrUe", false, true},
        {std::nullopt, false, true}, // left alone
        {"", false, false},          {"no", false, false},
        {std::nullopt, true, false}, // the action deleted it: not "TRUE"
    };
    for (const Case& c : cases) {
        CloseScript script;
        script.statusAfterAction = c.status;
        script.actionDeletesStatus = c.deleted;
        // Runs the action step by itself, so none of the earlier vetoes can affect the result.
        const bool allowed = ShutdownActionAllowsClose(script.hooks(false, "", "Quit?"));
        EXPECT_EQ(allowed, c.allowed) << c.status.value_or("(unchanged)");
        // Gone after a refusal as well as after a success, so no old value stays for the next
        // query or for scripts.
        EXPECT_FALSE(script.variables.contains("ShutdownStatus"));
    }
}

TEST(SwitchPublication, OptionBits) {
    struct Case {
        int style;
        bool clear, close;
        int options;
    };
    // In these rows clear adds 2 and close adds 4 to what the style gives: style 3 with both is 1
    // + 2 + 4 = 7, and without clear it is 5. Style 4 with neither gives 0.
    const Case cases[] = {{0, false, false, 0}, {1, false, false, 1}, {2, true, false, 2},
                          {3, false, true, 5},  {3, true, true, 7},   {4, false, false, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SwitchOptionsFor(c.style, c.clear, c.close), c.options) << c.style;
    }
}

// Builds a new folder tree for each test: exe plays the executable's folder, bin is on the search
// path and elsewhere is on neither. Next.EXE exists in both exe and elsewhere, so a result shows
// which of the two was picked.
class SwitchFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here leaves SetUp, and gtest then skips the test body, so nothing is
        // created under an empty root.
        ASSERT_TRUE(temp_.isValid());
        root_ = temp_.path().toStdString();
        std::filesystem::create_directories(root_ / "exe");
        std::filesystem::create_directories(root_ / "bin");
        std::filesystem::create_directories(root_ / "elsewhere");
        touch(root_ / "exe" / "Next.EXE");
        touch(root_ / "bin" / "onpath.pkg");
        touch(root_ / "elsewhere" / "given.exe");
        touch(root_ / "elsewhere" / "Next.EXE");
    }
    // The parent folder must exist already: ofstream does not create it, and a failed open would
    // go unnoticed here.
    static void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }
    std::string windows(const std::filesystem::path& path) {
        return quarvel::platform::ToWindowsPath(path).value_or("");
    }
    // The first entry does not exist, so the search has to pass over it and go on to bin.
    std::string searchPath() {
        return (root_ / "nothing").string() + ":" + (root_ / "bin").string();
    }

    QTemporaryDir temp_;
    std::filesystem::path root_;
};

TEST_F(SwitchFiles, FileIsLookedForAsGivenThenInTheExecutableFolderThenAlongThePath) {
    struct Case {
        std::string file;
        std::optional<std::filesystem::path> found;
    };
    // A match has to come back with the spelling on disk, so "next.exe" gives Next.EXE. The last
    // case ends in a backslash and names no file, so it finds nothing although the folder exists.
    const std::vector<Case> cases = {
        {windows(root_ / "elsewhere" / "given.exe"), root_ / "elsewhere" / "given.exe"},
        // A name alone is never taken from elsewhere: the executable's folder,
        // in any letter case.
        {"next.exe", root_ / "exe" / "Next.EXE"},
        // A folder that lacks the file: its name in the executable's folder.
        {windows(root_ / "nothing") + "\\NEXT.exe", root_ / "exe" / "Next.EXE"},
        {"onpath.pkg", root_ / "bin" / "onpath.pkg"},
        {"absent.exe", std::nullopt},
        {"", std::nullopt},
        {windows(root_ / "elsewhere") + "\\", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePublicationFile(c.file, root_ / "exe", searchPath()), c.found) << c.file;
    }
}

TEST_F(SwitchFiles, MissingFileOrVetoKeepsTheOldPublication) {
    struct Case {
        const char* file;
        bool allowClose;
        bool switched;
        std::vector<std::string> steps;
    };
    // LastError is cleared first in each case. A missing file stops the switch before the close
    // query, so the user is not asked in vain; a veto stops it after the query and leaves
    // LastError empty.
    const Case cases[] = {
        {"absent.exe", true, false, {"LastError=", "LastError=File not found!"}},
        {"next.exe", false, false, {"LastError=", "query 1"}},
        {"next.exe", true, true, {"LastError=", "query 1", "close 1", "open Next.EXE 1"}},
    };
    for (const Case& c : cases) {
        SwitchState state;
        std::vector<std::string> steps;
        SwitchSteps hooks;
        hooks.setLastError = [&](std::string_view text) {
            steps.push_back("LastError=" + std::string(text));
        };
        hooks.closeQuery = [&] {
            // The hooks read the state while the switch is under way. "query 1" shows that
            // switching is already set when the query runs, and "open Next.EXE 1" that it is still
            // set when the new publication opens.
            steps.push_back("query " + std::to_string(state.switching));
            return c.allowClose;
        };
        hooks.closeOldPublication = [&] {
            // The options must be in the state before the old publication closes; the 1 passed in
            // the call below appears here as "close 1".
            steps.push_back("close " + std::to_string(state.options));
        };
        hooks.openNewPublication = [&](const std::filesystem::path& file) {
            steps.push_back("open " + file.filename().string() + " " +
                            std::to_string(state.switching));
        };
        EXPECT_EQ(
            SwitchPublication(c.file, false, false, 1, root_ / "exe", searchPath(), state, hooks),
            c.switched);
        EXPECT_EQ(steps, c.steps) << c.file;
        // Both fields are back at rest on each way out, success, missing file or veto, so a later
        // close is not taken for part of a switch.
        EXPECT_FALSE(state.switching);
        EXPECT_EQ(state.options, 0);
    }
}

} // namespace
