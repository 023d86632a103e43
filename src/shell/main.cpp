// quarvel: plays the publication archive appended to PUBLICATION, or to the
// player's own file.

#include "launcher/launcher_window.h"
#include "launcher/publication_finder.h"
#include "platform/codepage.h"
#include "platform/host_volumes.h"
#include "platform/paths.h"
#include "platform/windows_version.h"
#include "shell/command_line.h"
#include "shell/macro_client.h"
#include "shell/player.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace quarvel;

int UsageFailure(const std::string& message) {
    std::fprintf(stderr, "quarvel: %s\n%s", message.c_str(), shell::UsageText());
    return shell::kExitUsage;
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without a display the player draws offscreen; under Wayland it asks for
// XWayland, since publications place windows and grab keys. False when there
// is no display to play on.
bool ChooseDisplay(bool headless) {
    if (Set("QT_QPA_PLATFORM")) {
        return true;
    }
    if (headless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return true;
    }
    if (Set("DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    return Set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = shell::ParseCommandLine(args);
    if (auto* usage = std::get_if<shell::UsageError>(&parsed)) {
        return UsageFailure(usage->message);
    }
    const shell::CommandLine& line = std::get<shell::CommandLine>(parsed);
    if (line.version) {
        std::puts("quarvel " QUARVEL_VERSION);
        return shell::kExitEnded;
    }
    if (line.help) {
        std::fputs(shell::UsageText(), stdout);
        return shell::kExitEnded;
    }
    if (!platform::SetCurrentCodePage(line.codePage)) {
        return UsageFailure("code page " + std::to_string(line.codePage) + " is not supported");
    }
    for (const shell::DriveMapping& drive : line.drives) {
        platform::MapDrive(drive.letter, drive.folder);
    }
    if (line.windowsVersion) {
        platform::SetPresentedWindowsVersion(*platform::ParseWindowsVersion(*line.windowsVersion));
    }
    if (line.sendLines) {
        if (line.publication.empty()) {
            return UsageFailure("--send needs the PUBLICATION whose run it goes to");
        }
        QCoreApplication client(argc, argv);
        return shell::SendMacro(line.publication, *line.sendLines);
    }

    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        self = std::filesystem::absolute(argv[0], error);
    }

    // Without a publication to play the player opens the launcher, which
    // needs a person at a display.
    const bool launcher = line.publication.empty() && !launcher::ReadPublication(self);
    if (launcher && line.headless) {
        return UsageFailure("no PUBLICATION given, and none is appended to the player");
    }
    // A publication played from a disc sees the disc as a drive of its own.
    const std::filesystem::path publication =
        line.publication.empty() ? self : std::filesystem::path(line.publication);
    platform::MapOpticalDriveOf(std::filesystem::absolute(publication, error).parent_path());

    if (!ChooseDisplay(line.headless)) {
        std::fputs("quarvel: no display to play on (DISPLAY is not set); use --headless, or "
                   "run it under xvfb-run\n",
                   stderr);
        return shell::kExitNotStarted;
    }
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    std::setlocale(LC_NUMERIC, "C");
    if (launcher) {
        return launcher::RunLauncher(QString::fromStdString(self.string()));
    }
    return shell::RunPlayer(line, self);
}
