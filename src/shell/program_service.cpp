/*
 * Turns a start request into an argument vector, spawns it and, if asked, waits for the program's
 * end or first window; it also opens targets with the desktop and forwards key strokes and
 * publication switches. startProgram first looks for a running instance when runOnce is set, then
 * lets PrepareStart choose the command or an error code, and then spawns. Children nobody waits
 * for go into children_, which the reaper_ timer empties; each push is followed by starting that
 * timer. The waits run nested event loops, so other handlers may run before startProgram returns.
 */
#include "shell/program_service.h"

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/windows_command_line.h"
#include "shell/desktop_opener.h"
#include "shell/x11_programs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quarvel::shell {
namespace {

// What startProgram returns on failure; PrepareStart and CodeOfErrno pick from these.
constexpr int kNotFound = 2;
constexpr int kNoPath = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoMemory = 8;
constexpr int kInvalidExecutable = 11;
constexpr int kNoAssociation = 31;
constexpr int kUnableToLoad = 1;
// How long WaitForInput waits for the program's first window.
constexpr int kWindowWaitMilliseconds = 15000;

// Going through unsigned char matters: std::toupper is undefined for negative values, which bytes
// above 127 are where char is signed.
std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return upper;
}

// Requests arrive in the current code page, but the host's arguments and file names are made in
// UTF-8. Convert just once: FindProgram does it itself and so takes the raw name.
std::string Utf8(std::string_view bytes) {
    return platform::CurrentCodePage().toUtf8(bytes);
}

int CodeOfErrno(int error) {
    switch (error) {
    case ENOENT:
        return kNotFound;
    case ENOTDIR:
        return kNoPath;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case ENOEXEC:
        return kInvalidExecutable;
    case ENOMEM:
        return kNoMemory;
    default:
        return kUnableToLoad;
    }
}

// The host form of a leading interpreter word ("dir" lists with ls, …).
std::string HostInterpreterLine(std::string_view line) {
    // The word ends at the first blank, and the rest keeps that blank: "dir *.txt" gives the word
    // DIR and the rest " *.txt", hence "ls *.txt". A line without blanks is all word. A line whose
    // first word is not in the table is returned unchanged.
    const std::size_t end = line.find_first_of(" \t");
    const std::string word = Upper(line.substr(0, end));
    const std::string_view rest = end == std::string_view::npos ? "" : line.substr(end);
    static const std::pair<std::string_view, std::string_view> kWords[] = {
        {"DIR", "ls"},      {"COPY", "cp"},       {"DEL", "rm"},        {"ERASE", "rm"},
        {"TYPE", "cat"},    {"VER", "uname -sr"}, {"TREE", "find"},     {"CHCP", "locale charmap"},
        {"CHDIR", "pwd"},   {"CD", "pwd"},        {"DATE", "date +%x"}, {"TIME", "date +%X"},
        {"MKDIR", "mkdir"}, {"MD", "mkdir"},      {"RENAME", "mv"},     {"REN", "mv"},
        {"RMDIR", "rmdir"}, {"RD", "rmdir"},      {"VOL", "df -h ."},
    };
    for (const auto& [dos, host] : kWords) {
        if (word == dos) {
            return std::string(host) + std::string(rest);
        }
    }
    return std::string(line);
}

bool IsWindowsProgram(std::string_view upperExtension) {
    return upperExtension == ".EXE" || upperExtension == ".COM" || upperExtension == ".BAT" ||
           upperExtension == ".PIF";
}

// The extension with its dot, in capitals, or empty. A dot before the last separator belongs to a
// folder: in "C:\v1.2\tool" the dot is at 5 and the last backslash at 7, so there is no extension.
std::string UpperExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("\\/:");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return Upper(name.substr(dot));
}

// The address an Internet shortcut (.url) points at.
std::string ShortcutAddress(const std::filesystem::path& file) {
    // A file that cannot be opened fails the first getline and gives an empty address, as does one
    // without a URL line in its first 1000 lines.
    std::ifstream in(file);
    std::string line;
    for (int lines = 0; std::getline(in, line) && lines < 1000; ++lines) {
        if (Upper(line.substr(0, 4)) == "URL=") {
            // getline leaves the carriage return of a CRLF line in place, and it would become part
            // of the address. The loop cannot eat into "URL=", which ends in neither of the two
            // characters, so substr(4) stays in range.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            return line.substr(4);
        }
    }
    return {};
}

// A program named without a folder: the publication's folder, then PATH.
std::filesystem::path FindProgram(const std::string& name, const std::filesystem::path& pubFolder) {
    const QString qname = QString::fromStdString(Utf8(name));
    // findExecutable accepts only files with the execute bit. The plain file check below catches
    // the others in the publication's folder, such as a Windows program or a document, before PATH
    // is tried, so the publication's own file wins over an installed program of the same name.
    QString found = QStandardPaths::findExecutable(qname, {QString::fromStdString(pubFolder)});
    if (found.isEmpty()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(pubFolder / Utf8(name), error)) {
            return pubFolder / Utf8(name);
        }
        found = QStandardPaths::findExecutable(qname);
    }
    return found.toStdString();
}

// Empty when wine is not on PATH; callers test for that.
std::string Wine() {
    return QStandardPaths::findExecutable(QStringLiteral("wine")).toStdString();
}

// The process ids whose program has the file name `name` (any case).
std::vector<pid_t> RunningProcessesNamed(std::string_view name) {
    std::vector<pid_t> found;
    const std::string wanted = Upper(name);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string id = entry.path().filename().string();
        // Only the all-digit entries of /proc are processes.
        if (id.empty() || !std::all_of(id.begin(), id.end(), ::isdigit)) {
            continue;
        }
        std::error_code linkError;
        const std::filesystem::path exe =
            std::filesystem::read_symlink(entry.path() / "exe", linkError);
        std::string comm;
        std::ifstream(entry.path() / "comm") >> comm;
        // The exe link of another user's process is usually unreadable, so the comm name stands
        // in. The kernel cuts that to 15 characters, and the wanted name is cut alike:
        // "screensaver-helper" is compared as "SCREENSAVER-HEL".
        if ((!linkError && Upper(exe.filename().string()) == wanted) ||
            (linkError && Upper(comm) == wanted.substr(0, 15))) {
            const auto pid = static_cast<pid_t>(std::stol(id));
            if (pid != ::getpid()) {
                found.push_back(pid);
            }
        }
    }
    return found;
}

} // namespace

// Decides how a request is run without starting anything. The order of the checks matters:
// interpreter lines first, then finding the file, then documents and folders, shortcuts, Windows
// programs and last host programs. On failure error is set and argv stays empty.
PreparedStart PrepareStart(const engine::ProgramStart& start,
                           const std::filesystem::path& publicationFolder,
                           bool currentDirectorySet) {
    PreparedStart prepared;
    if (start.interpreter) {
        const std::string line = Utf8(start.program);
        const std::vector<std::string> words = platform::SplitWindowsCommandLine(line);
        const std::string wine = Wine();
        // A line such as "tool.exe /x" goes to wine's cmd as a whole. Without wine, or with
        // another first word, the shell gets it. Either way folder stays empty, so the command
        // runs in the player's current folder.
        if (!words.empty() && IsWindowsProgram(UpperExtension(words[0])) && !wine.empty()) {
            prepared.argv = {wine, "cmd", "/c", line};
        } else {
            prepared.argv = {"/bin/sh", "-c", HostInterpreterLine(line)};
        }
        return prepared;
    }
    if (start.program.empty()) {
        prepared.error = kNotFound;
        return prepared;
    }
    std::filesystem::path program;
    if (platform::HasFolderPart(start.program)) {
        const platform::HostPath host = platform::ToHostPath(start.program);
        if (!host.ok()) {
            // Only a missing path keeps its own code; other conversion errors are reported as not
            // found.
            prepared.error = host.error == kNoPath ? kNoPath : kNotFound;
            return prepared;
        }
        program = host.path;
    } else {
        program = FindProgram(start.program, publicationFolder);
    }
    std::error_code error;
    if (program.empty() || !std::filesystem::exists(program, error)) {
        // Tells a missing folder from a missing file: for "/opt/app/tool" the code is kNoPath if
        // /opt/app does not exist, else kNotFound. A name FindProgram did not find is empty and
        // gives kNotFound.
        const bool folderMissing = !program.empty() && !program.parent_path().empty() &&
                                   !std::filesystem::is_directory(program.parent_path(), error);
        prepared.error = folderMissing ? kNoPath : kNotFound;
        return prepared;
    }
    // The program starts in its own folder unless the publication has set a current directory,
    // which the child then inherits.
    if (!currentDirectorySet) {
        prepared.folder = program.parent_path();
    }
    const std::string extension = UpperExtension(program.filename().string());
    // A host program or script with its execute bit runs whatever its
    // extension ("setup.sh"); other documents and folders open.
    const bool executable =
        std::filesystem::is_regular_file(program, error) && ::access(program.c_str(), X_OK) == 0;
    // The opener gets only the path; start.parameters are not used on this branch or for
    // shortcuts.
    if ((start.document && !executable) || std::filesystem::is_directory(program, error)) {
        const std::string opener =
            QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString();
        if (opener.empty()) {
            prepared.error = kNoAssociation;
            return prepared;
        }
        prepared.argv = {opener, program.string()};
        return prepared;
    }
    if (extension == ".URL") {
        const std::string address = ShortcutAddress(program);
        const std::string opener =
            QStandardPaths::findExecutable(QStringLiteral("xdg-open")).toStdString();
        if (address.empty() || opener.empty()) {
            prepared.error = kNoAssociation;
            return prepared;
        }
        prepared.argv = {opener, address};
        return prepared;
    }
    // No execute bit is asked for here, since it is wine that gets executed and the program is
    // just its first argument.
    if (IsWindowsProgram(extension)) {
        const std::string wine = Wine();
        if (wine.empty()) {
            prepared.error = kNotFound;
            return prepared;
        }
        prepared.argv = {wine, program.string()};
    } else if (extension == ".LNK" || extension == ".SCR") {
        // These two are refused even when their execute bit is set, because this test comes before
        // the access check.
        prepared.error = kInvalidExecutable;
        return prepared;
    } else if (::access(program.c_str(), X_OK) != 0) {
        prepared.error = kInvalidExecutable;
        return prepared;
    } else {
        prepared.argv = {program.string()};
    }
    // Each word becomes one argument and no shell sees it, so characters like * or $ reach the
    // program as typed.
    for (std::string& argument : platform::SplitWindowsCommandLine(Utf8(start.parameters))) {
        prepared.argv.push_back(std::move(argument));
    }
    return prepared;
}

ProgramService::ProgramService(ProgramEnvironment environment)
    : environment_(std::move(environment)) {
    // Only the interval is set here. The timer is started when a child is put into children_ and
    // needs a running event loop to fire.
    reaper_.setInterval(200);
    QObject::connect(&reaper_, &QTimer::timeout, [this] { reapChildren(); });
}

ProgramService::~ProgramService() {
    // One last pass that does not block; children still running are neither waited for nor ended.
    reapChildren();
}

void ProgramService::reapChildren() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // With WNOHANG the result is 0 while the child runs and its pid once it has been
        // collected. ECHILD means it is no longer ours to collect, so it is dropped too; otherwise
        // it would stay in the list and keep the timer going.
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        return result == pid || (result < 0 && errno == ECHILD);
    });
    if (children_.empty()) {
        reaper_.stop();
    }
}

// Waits in a nested event loop until the process ends or stopWaiting says so. Pass child as true
// only for a process spawned here: its end is then collected by waitpid, while a foreign process
// can only be probed with kill.
void ProgramService::waitForExit(pid_t pid, bool child) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto ended = [pid, child] {
        if (child) {
            int status = 0;
            const pid_t result = ::waitpid(pid, &status, WNOHANG);
            return result == pid || (result < 0 && errno == ECHILD);
        }
        // Signal 0 sends nothing and only checks. Failing with EPERM still means the process
        // exists, so just ESRCH counts as ended.
        return ::kill(pid, 0) != 0 && errno == ESRCH;
    };
    QEventLoop loop;
    std::optional<QSocketNotifier> notifier;
    // A pidfd becomes readable when its process ends, which wakes the loop at once. Where the
    // system call fails, only the timer below is left to notice the end.
    if (pidfd >= 0) {
        notifier.emplace(pidfd, QSocketNotifier::Read);
        QObject::connect(&*notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The timer is needed with a pidfd too, as stopWaiting is asked only when the loop wakes. It
    // ticks every 100 ms then, and every 10 ms when it must also find the end.
    tick.start(pidfd >= 0 ? 100 : 10);
    bool done = ended();
    while (!done) {
        if (environment_.stopWaiting && environment_.stopWaiting()) {
            break;
        }
        loop.exec();
        done = ended();
    }
    // The notifier has to go before its descriptor is closed, or it would watch a closed or reused
    // number.
    notifier.reset();
    if (pidfd >= 0) {
        ::close(pidfd);
    }
    // A child given up on still runs and must be collected later, so the reaper takes it over. One
    // that ended was already collected by ended().
    if (!done && child) {
        children_.push_back(pid);
        reaper_.start();
    }
}

// Looks for a mapped window about every 20 ms, for at most 15 seconds, and lets events through in
// between. It leaves children_ alone, so the caller must hand the child to the reaper.
bool ProgramService::waitForWindow(pid_t pid) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kWindowWaitMilliseconds) {
        if (MappedWindowOfProcess(pid)) {
            return true;
        }
        if (::kill(pid, 0) != 0 || (environment_.stopWaiting && environment_.stopWaiting())) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

int ProgramService::startProgram(const engine::ProgramStart& start) {
    const bool currentDirectorySet =
        environment_.currentDirectorySet && environment_.currentDirectorySet();
    const std::filesystem::path pubFolder =
        environment_.publicationFolder ? environment_.publicationFolder() : std::filesystem::path();
    // Only plain programs can be matched by file name. A running process without a mapped window
    // is passed over, and if none has one, a new instance is started.
    if (start.runOnce && !start.interpreter && !start.document) {
        const std::string name = Utf8(platform::FileNamePart(start.program));
        for (const pid_t pid : RunningProcessesNamed(name)) {
            const std::optional<std::uint64_t> window = MappedWindowOfProcess(pid);
            if (!window) {
                continue;
            }
            ActivateWindow(*window, start.minimized || start.hidden);
            if (start.wait) {
                environment_.setMainWindowEnabled(false);
                waitForExit(pid, false);
                environment_.setMainWindowEnabled(true);
            }
            return engine::kProgramStarted;
        }
    }
    const PreparedStart prepared = PrepareStart(start, pubFolder, currentDirectorySet);
    if (prepared.error != 0) {
        return prepared.error;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!prepared.folder.empty()) {
        // Changes the folder in the child only; the player's own current folder stays as it is.
        posix_spawn_file_actions_addchdir_np(&actions, prepared.folder.c_str());
    }
    // The pointers refer to the strings in prepared.argv, which must stay alive and unchanged
    // until the spawn; the list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& argument : prepared.argv) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must already be a path. It returns the error
    // number itself and does not report through errno.
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return CodeOfErrno(error);
    }
    if (!start.wait && !start.waitForInput) {
        children_.push_back(pid);
        reaper_.start();
        return engine::kProgramStarted;
    }
    if (environment_.setMainWindowEnabled) {
        environment_.setMainWindowEnabled(false);
    }
    bool ready = true;
    // waitForInput takes precedence when wait is set as well: only the first window is waited for,
    // and the child then goes to the reaper. waitForExit does that bookkeeping itself.
    if (start.waitForInput) {
        ready = waitForWindow(pid);
        children_.push_back(pid);
        reaper_.start();
    } else {
        waitForExit(pid, true);
    }
    if (environment_.setMainWindowEnabled) {
        environment_.setMainWindowEnabled(true);
    }
    // kUnableToLoad here means that no window was seen in time or the wait was stopped; the child
    // was spawned all the same.
    return ready ? engine::kProgramStarted : kUnableToLoad;
}

engine::TypeOutcome ProgramService::typeKey(const engine::KeyStroke& key) {
    return TypeKeyStroke(key);
}

bool ProgramService::openWithDesktop(std::string_view target) {
    const std::string text = Utf8(target);
    const QUrl url(QString::fromStdString(text));
    // A scheme of one letter is a drive: "C:\a.txt" is handled as a file, "https:" or "mailto:" as
    // an address. Addresses go to the opener unchecked, files only if they exist.
    const bool address = url.isValid() && url.scheme().size() > 1;
    if (address) {
        return OpenWithDesktopOpener(QString::fromStdString(text));
    }
    const platform::HostPath host = platform::ToHostPath(target);
    std::error_code error;
    if (!host.ok() || !std::filesystem::exists(host.path, error)) {
        return false;
    }
    return OpenWithDesktopOpener(QString::fromStdString(host.path.string()));
}

bool ProgramService::switchPublication(std::string_view file, bool clearVariables,
                                       bool closeWindows) {
    // Without a callback the switch is refused.
    return environment_.switchPublication &&
           environment_.switchPublication(file, clearVariables, closeWindows);
}

} // namespace quarvel::shell
