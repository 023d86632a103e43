// The printing commands read their arguments as the command table says and
// hand them to the host's printing; a missing page stops the scripts.
#include "commands/print_commands.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

using Request = engine::testing::FakeHost::PrintRequest;

// The members are built in the order they are declared: variables needs host, and engine needs
// both, so the order must stay. The constructor registers the commands before a test can call run.
struct PrintScript : ::testing::Test {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    PrintScript() { RegisterPrintCommands(engine.Handlers()); }
    void run(const std::string& script) { engine.RunActionScript(script, false, false, -1, {}); }
};

TEST_F(PrintScript, PictureScalesAndSizes) {
    // With a comma as the decimal separator, the "1,5" in the last script line has to arrive as
    // 1.5.
    host.separator = ',';
    // The scale "50%" loses its sign and becomes 50, the unreadable "-5-" becomes 0, and 200 is
    // not cut to 100. The WH form leaves the scale at 0 and fills the two sizes instead, where -1
    // passes through unchanged.
    run("PrintImageFile \"p.png\" \"50%\"\r\n"
        "PrintImageFile \"p.png\" \"-5-\"\r\n"
        "PrintImageFile \"p.png\" \"200\"\r\n"
        "PrintImageFileWH \"p.png\" \"2\" \"0\"\r\n"
        "PrintImageFileWH \"p.png\" \"1,5\" \"-1\"");
    EXPECT_EQ(host.prints, (std::vector<Request>{
                               {"PrintImageFile", "p.png", "", "", 50, 0, 0},
                               {"PrintImageFile", "p.png", "", "", 0, 0, 0},
                               {"PrintImageFile", "p.png", "", "", 200, 0, 0},
                               {"PrintImageFile", "p.png", "", "", 0, 2, 0},
                               {"PrintImageFile", "p.png", "", "", 0, 1.5, -1},
                           }));
    // Even the unreadable "-5-" is taken as 0 without a message to the user.
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(PrintScript, MasterPageOrUnknownPageStopsTheScripts) {
    run("PrintPage \"Welcome\"\r\nPrintPage \"Master\"\r\nSetVar \"[after]\" \"1\"");
    EXPECT_EQ(variables.GetVariable("LastError"),
              "PrintPage \"Master\"\r\rThis page does not exist.");
    EXPECT_EQ(variables.GetVariable("after"), "");
    // Two requests, because the attempt to print Master is recorded as well; the script stops at
    // its result.
    ASSERT_EQ(host.prints.size(), 2u);
}

TEST_F(PrintScript, TextFilesClearLastErrorAndSetupAnswers) {
    host.printSetupConfirms = false;
    // LastError starts as "old" so that its clearing can be seen, and it is copied to [text] right
    // after PrintTextFile, before the later commands can change it.
    run("SetVar \"[LastError]\" \"old\"\r\n"
        "PrintTextFile \"Page &p of &n\" \"&f\" \"long.txt\"\r\n"
        "SetVar \"[text]\" \"[LastError]\"\r\n"
        "PrintDataFile \"\" \"\" \"data.txt\"\r\n"
        "PrintSetup \"[ok]\"");
    EXPECT_EQ(variables.GetVariable("text"), "");
    EXPECT_EQ(variables.GetVariable("ok"), "False");
    // PrintDataFile arrives under the name PrintTextFile, so both commands share one host request.
    // The script gives the file last, the request holds it second.
    EXPECT_EQ(host.prints,
              (std::vector<Request>{{"PrintTextFile", "long.txt", "Page &p of &n", "&f"},
                                    {"PrintTextFile", "data.txt", "", ""},
                                    {"PrintSetup", "", "", ""}}));
}

} // namespace
} // namespace quarvel::commands
