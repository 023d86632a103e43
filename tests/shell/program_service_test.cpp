// The programs service on the host: what a start is prepared into (Windows
// quoting, wine, the opener, missing and non-executable files), a thousand
// starts that leave no process behind, and a waiting start that ends when
// the player asks it to stop waiting.
#include "gui_app.h"
#include "platform/paths.h"
#include "shell/program_service.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace quarvel::shell {
namespace {

std::string WindowsView(const std::filesystem::path& path) {
    return platform::ToWindowsPath(path).value_or("");
}

TEST(ProgramStartPreparation, ArgumentsFoldersAndFailures) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const std::filesystem::path script = folder / "odd $(x); name";
    std::ofstream(script) << "#!/bin/sh\n";
    ::chmod(script.c_str(), 0755);
    std::ofstream(folder / "data.bin") << "x";

    engine::ProgramStart start;
    start.program = WindowsView(script);
    start.parameters = "\"a b\" c\\\"d \"\"";
    PreparedStart prepared = PrepareStart(start, folder, false);
    ASSERT_EQ(prepared.error, 0);
    EXPECT_EQ(prepared.argv, (std::vector<std::string>{script.string(), "a b", "c\"d", ""}));
    EXPECT_EQ(prepared.folder, folder);

    // A bare name is found in the publication's folder first.
    start.program = "odd $(x); name";
    start.parameters.clear();
    EXPECT_EQ(PrepareStart(start, folder, false).argv.front(), script.string());
    // With [CurrentDir] set the program keeps the player's folder.
    EXPECT_TRUE(PrepareStart(start, folder, true).folder.empty());

    const struct {
        std::string program;
        int error;
    } failures[] = {
        {WindowsView(folder / "missing"), 2},
        {WindowsView(folder / "no-folder" / "x"), 3},
        {WindowsView(folder / "data.bin"), 11},
        {"", 2},
    };
    for (const auto& failure : failures) {
        start.program = failure.program;
        EXPECT_EQ(PrepareStart(start, folder, false).error, failure.error) << failure.program;
    }

    engine::ProgramStart line;
    line.interpreter = true;
    line.program = "dir /tmp; echo $(id)";
    EXPECT_EQ(PrepareStart(line, folder, false).argv,
              (std::vector<std::string>{"/bin/sh", "-c", "ls /tmp; echo $(id)"}));
}

TEST(ProgramServiceOnHost, AThousandStartsLeaveNoProcess) {
    test::GuiApp();
    ProgramService service(ProgramEnvironment{});
    engine::ProgramStart start;
    start.program = WindowsView("/bin/true");
    for (int i = 0; i < 1000; ++i) {
        ASSERT_GE(service.startProgram(start), engine::kProgramStarted);
    }
    QElapsedTimer clock;
    clock.start();
    while (service.runningChildren() > 0 && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(service.runningChildren(), 0u);
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1); // no child left, not even a zombie
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProgramServiceOnHost, WaitEndsWhenThePlayerStopsWaiting) {
    test::GuiApp();
    QElapsedTimer clock;
    clock.start();
    bool disabled = false;
    ProgramEnvironment environment;
    environment.setMainWindowEnabled = [&disabled](bool enabled) { disabled = !enabled; };
    environment.stopWaiting = [&clock] { return clock.elapsed() > 300; };
    ProgramService service(std::move(environment));
    engine::ProgramStart start;
    start.program = WindowsView("/bin/sleep");
    start.parameters = "2";
    start.wait = true;
    EXPECT_GE(service.startProgram(start), engine::kProgramStarted);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(disabled);                   // enabled again
    EXPECT_EQ(service.runningChildren(), 1u); // the sleeper is reaped once it ends
}

} // namespace
} // namespace quarvel::shell
