/*
 * Packs the example tour into a temporary executable, opens it in a real form and times one script
 * run through that form's host. The pages are attached and the event loop runs for a second before
 * the clock starts, so start-up work stays out of the figure. Afterwards the script's [sum]
 * variable is checked; a tour that doesn't open or a wrong sum ends the process. Each call repeats
 * the set-up with a new folder, form and host.
 */
#include "player_loop.h"

#include "container/archive.h"
#include "container/archive_writer.h"
#include "dialogs/headless_dialogs.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "shell/engine_host.h"
#include "shell/work_form.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace quarvel::bench {

namespace {

constexpr int kSettleMilliseconds = 1000;

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tour as the packer writes it: its definition, its two pictures and
// its animation (stored, as the flic player reads it in place).
void WriteTour(const std::filesystem::path& target) {
    const std::filesystem::path tour = std::filesystem::path(QUARVEL_SOURCE_DIR) / "examples/tour";
    // The two letters that open a DOS or Windows executable, passed here in place of a whole
    // program.
    container::ArchiveWriter writer(std::vector<std::uint8_t>{'M', 'Z'});
    writer.add(
        {"RUNTIME.PUB", container::entry_kind::kDefinition, ReadAll(tour / "RUNTIME.PUB"), true});
    for (const char* picture : {"logo.bmp", "paper.bmp"}) {
        writer.add({picture, 0, ReadAll(tour / picture), true});
    }
    writer.add({"ball.flc", 0, ReadAll(tour / "ball.flc"), false});
    const std::vector<std::uint8_t> file = writer.finish({});
    std::ofstream(target, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

} // namespace

double RunScriptInPlayer(const std::string& script, double expectedSum) {
    dialogs::EnableHeadlessDialogs({});
    // Removed with its contents when the function returns, and declared first so that the form and
    // host are destroyed before it.
    QTemporaryDir folder;
    const std::filesystem::path executable =
        std::filesystem::path(folder.path().toStdString()) / "tour.exe";
    WriteTour(executable);

    shell::WorkFormOptions options;
    options.executable = executable;
    shell::TWorkForm form(options);
    if (form.create() != shell::CreateResult::Ready) {
        std::fprintf(stderr, "the tour did not open\n");
        std::exit(1);
    }
    form.showPublication();
    shell::EngineHost host(form, {executable, {}, false});
    host.attachPages();
    // Let the start page come up (first paint, its transition, its enter
    // action) before the loop is timed: that work is not the loop's.
    QEventLoop settle;
    QTimer::singleShot(kSettleMilliseconds, &settle, &QEventLoop::quit);
    settle.exec();

    const auto start = std::chrono::steady_clock::now();
    host.engine().RunActionScript(script, false, false, -1, "");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The leading 0 lets an empty variable parse as 0 and be reported as a wrong sum; without it
    // std::stod would throw. A sum such as 500000500000 reads the same with it.
    if (std::stod("0" + host.variables().GetVariable("sum")) != expectedSum) {
        std::fprintf(stderr, "wrong sum in the player: %s\n",
                     host.variables().GetVariable("sum").c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace quarvel::bench
