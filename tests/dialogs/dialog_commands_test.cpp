// AlertBox, MessageBox, InputBox and FolderBox through the engine.
#include "../engine/fake_host.h"
#include "commands/dialog_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

class Host : public engine::testing::FakeHost {
public:
    // Only text 800 has a value; a command asking for another id would show "?" on its button.
    std::string languageString(int id) override { return id == 800 ? "Okay" : "?"; }
    // The two settings give different pictures, so a test can tell which key a box used.
    std::string publicationSetting(std::string_view key) override {
        return key == "ALERTBOXIMAGE" ? "alert.bmp" : key == "MSGBOXIMAGE" ? "ask.bmp" : "";
    }
    std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                        std::string_view initial) override {
        // Records the starting text before the base class supplies the scripted answer, so tests
        // can check what the user would have seen.
        offered.emplace_back(initial);
        return FakeHost::inputBox(title, prompt, initial);
    }
    std::optional<std::string> folderBox(std::string_view, std::string_view initial) override {
        offered.emplace_back(initial);
        // An unset `folder` plays the part of a cancelled box.
        return folder;
    }
    std::vector<std::string> offered;
    std::optional<std::string> folder;
};

class DialogCommands : public ::testing::Test {
protected:
    DialogCommands() { RegisterDialogCommands(engine.Handlers()); }
    void Run(const std::string& text) { engine.RunActionScript(text, false, false, -1, {}); }
    std::string Var(std::string_view name) { return variables.GetVariable(name); }

    // Members are built in the order declared: the store needs the host, and the engine needs
    // both.
    Host host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
};

TEST_F(DialogCommands, AlertAndMessageBoxesUseTheirPicturesAndButtons) {
    variables.SetVariable("who", "Ann");
    // One answer per box in script order; the alert takes the first 0, so the quiz gets 2 and the
    // last box 0.
    host.queryAnswers = {0, 2, 0};
    // A variable in brackets is replaced inside the text, while the bar stays for the host to
    // handle. Setting `escaped` to x first proves that the closing box itself writes the 0.
    Run("AlertBox \"Hello\" \"Hi [who]|there\"\r\n"
        "MessageBox \"Quiz\" \"Sure?\" \"Yes|No|Cancel\" \"[answer]\"\r\n"
        "SetVar \"[escaped]\" \"x\"\r\n"
        "MessageBox \"Quiz\" \"Again?\" \"Yes|No\" \"[escaped]\"");
    ASSERT_EQ(host.queries.size(), 3u);
    EXPECT_EQ(host.queries[0].title, "Hello");
    EXPECT_EQ(host.queries[0].text, "Hi Ann|there");
    EXPECT_EQ(host.queries[0].buttons, "Okay");
    EXPECT_EQ(host.queries[0].picture, "alert.bmp");
    EXPECT_EQ(host.queries[1].buttons, "Yes|No|Cancel");
    EXPECT_EQ(host.queries[1].picture, "ask.bmp");
    EXPECT_EQ(Var("answer"), "2");
    EXPECT_EQ(Var("escaped"), "0"); // closed with Escape
}

TEST_F(DialogCommands, InputBoxOffersTheVariableAndCancelEmptiesIt) {
    variables.SetVariable("name", "abc");
    host.inputAnswers = {std::string("Ann"), std::nullopt};
    Run("InputBox \"Who\" \"Name?\" \"[name]\"");
    EXPECT_EQ(Var("name"), "Ann");
    // The second box starts from "Ann", the answer just stored, and its cancel empties the
    // variable instead of keeping the old value.
    Run("InputBox \"Who\" \"Name?\" \"[name]\"");
    EXPECT_EQ(Var("name"), "");
    EXPECT_EQ(host.offered, (std::vector<std::string>{"abc", "Ann"}));
}

TEST_F(DialogCommands, FolderBoxStoresTheChoiceOrNothing) {
    variables.SetVariable("dir", "C:\\Data");
    host.folder = "C:\\Other";
    Run("FolderBox \"Pick\" \"[dir]\"");
    EXPECT_EQ(Var("dir"), "C:\\Other");
    // The next run is cancelled, yet it still offers the folder chosen before.
    host.folder.reset();
    Run("FolderBox \"Pick\" \"[dir]\"");
    EXPECT_EQ(Var("dir"), "");
    EXPECT_EQ(host.offered, (std::vector<std::string>{"C:\\Data", "C:\\Other"}));
}

} // namespace
} // namespace quarvel::commands
