// A publication replaced in the same window: a file that is nowhere leaves
// the old one running with [LastError] "File not found!", a ShutdownAction
// that says "false" keeps it, otherwise the new one is read and shown with
// its own settings, and CLEARVARS empties the variables.

#include "container/archive.h"
#include "container/archive_writer.h"
#include "dialogs/headless_dialogs.h"
#include "engine/variables.h"
#include "gui_app.h"
#include "pages/page_list.h"
#include "platform/paths.h"
#include "shell/engine_host.h"
#include "shell/window_behaviour.h"
#include "shell/work_form.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace quarvel;
using namespace quarvel::shell;

void WritePublication(const std::filesystem::path& path, const std::string& definition,
                      bool package = false) {
    container::ArchiveWriter writer(std::vector<std::uint8_t>{'M', 'Z'});
    const std::vector<std::uint8_t> bytes(definition.begin(), definition.end());
    ASSERT_TRUE(writer.add({"RUNTIME.PUB", container::entry_kind::kDefinition, bytes, true}));
    const std::vector<std::uint8_t> file = writer.finish({}, package);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

TEST(WindowSwitch, MissingFileVetoAndReplacement) {
    test::GuiApp();
    dialogs::EnableHeadlessDialogs({});
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // The first publication refuses to close once.
    WritePublication(folder / "first.exe",
                     "TITLE=First\r\nSCREENWIDTH=320\r\nSCREENHEIGHT=200\r\nWINDOWSTYLE=1\r\n"
                     "SHUTDOWNACTION=SetVar \"[Asked]\" \"[Asked]+1\"\xB6"
                     "If \"[Asked]\" \"=\" \"1\"\xB6SetVar \"[ShutdownStatus]\" \"false\"\xB6"
                     "EndIf\r\n"
                     "MasterPage\r\nNewPage=One\r\nNewPage=Two\r\n");
    WritePublication(folder / "Second.EXE",
                     "TITLE=Second\r\nSCREENWIDTH=300\r\nSCREENHEIGHT=150\r\n"
                     "MasterPage\r\nNewPage=Alpha\r\n");
    WritePublication(folder / "third.pkg", "TITLE=Third\r\nMasterPage\r\nNewPage=P\r\n", true);

    WorkFormOptions options;
    options.executable = folder / "first.exe";
    TWorkForm form(options);
    ASSERT_EQ(form.create(), CreateResult::Ready);
    form.showPublication();
    EngineHost host(form, {options.executable, {}, false});
    WindowBehaviour behaviour(form, host);
    engine::VariableStore& variables = host.variables();
    variables.SetVariable("Kept", "yes");

    EXPECT_FALSE(behaviour.switchPublication("absent.exe", true, false));
    EXPECT_EQ(variables.GetVariable("LastError"), "File not found!");
    EXPECT_EQ(form.settings().title, "First");

    // The name alone is looked for beside the running publication, in any case.
    EXPECT_FALSE(behaviour.switchPublication("second.exe", true, false)); // vetoed
    EXPECT_EQ(form.settings().title, "First");
    EXPECT_EQ(variables.GetVariable("LastError"), "");
    EXPECT_EQ(variables.GetVariable("Kept"), "yes");

    EXPECT_TRUE(behaviour.switchPublication("second.exe", true, false));
    EXPECT_EQ(form.settings().title, "Second");
    EXPECT_EQ(form.windowTitle(), "Second");
    ASSERT_NE(form.pageList(), nullptr);
    EXPECT_EQ(form.pageList()->PageCount(), 2);
    EXPECT_EQ(form.executable().filename(), "Second.EXE");
    EXPECT_EQ(variables.GetVariable("Kept"), ""); // CLEARVARS
    // From full screen to a framed window, re-centred on the 800 x 800 screen.
    EXPECT_EQ(form.geometry(), QRect(250, 325, 300, 150));
    EXPECT_FALSE(form.switching());

    // A package holds no header fields: only a switch reads it.
    const std::string package = platform::ToWindowsPath(folder / "third.pkg").value_or("");
    EXPECT_TRUE(behaviour.switchPublication(package, false, false));
    EXPECT_EQ(form.settings().title, "Third");
    form.closeWithoutVetoes(0);
}

} // namespace
