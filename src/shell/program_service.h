#pragma once
// The programs service on POSIX: host programs and scripts start directly
// (posix_spawn, one argument per parameter, never through a shell), Windows
// programs through wine where it is installed, documents and addresses
// through the desktop opener, command lines of DOSCommand through /bin/sh.
// A waiting start keeps paints and timers going with the main window
// disabled, and ends early on Esc (where the publication allows it) or when
// the player closes. Every child is reaped.

#include "engine/services/programs.h"

#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quarvel::shell {

struct ProgramEnvironment {
    std::function<std::filesystem::path()> publicationFolder; // host path
    std::function<bool()> currentDirectorySet; // the last write of [CurrentDir] succeeded
    std::function<void(bool)> setMainWindowEnabled;
    std::function<bool()> stopWaiting; // Esc (when allowed) or the player closing
    std::function<bool(std::string_view, bool, bool)> switchPublication;
};

class ProgramService final : public engine::Programs {
public:
    explicit ProgramService(ProgramEnvironment environment);
    ~ProgramService();
    ProgramService(const ProgramService&) = delete;
    ProgramService& operator=(const ProgramService&) = delete;

    int startProgram(const engine::ProgramStart& start) override;
    engine::TypeOutcome typeKey(const engine::KeyStroke& key) override;
    bool openWithDesktop(std::string_view target) override;
    bool switchPublication(std::string_view file, bool clearVariables, bool closeWindows) override;

    // Children started without waiting that have not ended yet.
    std::size_t runningChildren() const { return children_.size(); }

private:
    // 0 when the process ended or the wait was given up; else an error code.
    void waitForExit(pid_t pid, bool child);
    bool waitForWindow(pid_t pid);
    void reapChildren();

    ProgramEnvironment environment_;
    std::vector<pid_t> children_;
    QTimer reaper_;
};

// The argument vector of a start, or the failure's code (32 or below).
struct PreparedStart {
    std::vector<std::string> argv;
    std::filesystem::path folder; // empty: the player's current folder
    int error = 0;
};
PreparedStart PrepareStart(const engine::ProgramStart& start,
                           const std::filesystem::path& publicationFolder,
                           bool currentDirectorySet);

} // namespace quarvel::shell
