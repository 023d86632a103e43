// The text data file commands: FileRead, FileWrite, FileInsLine,
// FileDelLine and FileLen.
//
// Rewrites go through a new file beside the old one that is renamed over
// it, so the old content survives any failure and no reader ever sees half
// a file. Appending writes in place at the end, under the lock, and cuts
// the file back to its old length when the write fails. Writers hold an
// exclusive lock on the file for the whole read-modify-write, so two
// running publications never lose each other's lines.
#include "commands/file_commands.h"

#include "commands/data_file_path.h"
#include "commands/text_file_io.h"
#include "engine/integer_text.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/file_lock.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "platform/wait_cursor.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvel::commands {
namespace fs = std::filesystem;
using platform::ErrorCodeText;

namespace {

// Lies apart from the line numbers, which count from 1, and from 0, which stands for APPEND, so a
// single int can carry the three cases into EditTextFile.
constexpr int kLineAll = -1;
// In bytes, compared with the size of the locked file: at 5120 bytes the cursor is still left
// alone, at 5121 it is shown.
constexpr std::uint64_t kBusyCursorSize = 5120;

// Picked by the command that calls EditTextFile. Changes to a numbered line branch on it; the
// append path does not look at it.
enum class Edit { Write, Insert, Delete };

// The line argument: "ALL" (FileRead, FileWrite) is -1, "APPEND"
// (FileWrite) is 0, anything else an integer.
int LineNumber(std::string_view text, bool words, bool appendAllowed) {
    // The words are compared without regard to case, before a number is looked for. FileInsLine
    // and FileDelLine pass false for both flags, so their argument goes straight to ReadInteger.
    const auto& page = platform::CurrentCodePage();
    if (words && page.equalsNoCase(text, "ALL")) {
        return kLineAll;
    }
    if (appendAllowed && page.equalsNoCase(text, "APPEND")) {
        return 0;
    }
    return engine::ReadInteger(text);
}

// Shared by FileRead and FileLen. The result may carry an error in place of a usable path, so
// callers test ok() before opening it.
platform::HostPath ResolveForReading(const FileCommandEnvironment& env, std::string_view file) {
    return platform::ToHostPath(ResolveDataFileName(env, file));
}

// The resolved file opened for reading, or the Windows code of why not.
struct ReadOnlyFile {
    // Member order matters: fd is declared first and so is initialised first, and the initialiser
    // of error tests that descriptor and reads the errno left by open. O_NOCTTY keeps a terminal
    // opened by name from becoming the controlling terminal; O_CLOEXEC keeps the descriptor out of
    // programs started later.
    explicit ReadOnlyFile(const fs::path& path)
        : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)),
          error(fd.valid() ? 0
                           : ErrorForMissingFolder(path, platform::WindowsErrorFromErrno(errno))) {}
    platform::UniqueFd fd;
    int error;
};

// The whole argument has to be the name: lpt1 matches, while LPT1.txt does not and is handled as a
// file.
bool IsDeviceName(std::string_view file) {
    static constexpr std::array<std::string_view, 8> kDevices = {"LPT1", "LPT2", "LPT3", "LPT4",
                                                                 "COM1", "COM2", "COM3", "COM4"};
    const auto& page = platform::CurrentCodePage();
    for (const auto device : kDevices) {
        if (page.equalsNoCase(file, device)) {
            return true;
        }
    }
    return false;
}

CommandOutcome WriteToDevice(const FileCommandEnvironment& env, std::string_view file,
                             std::string_view text) {
    // Looked up in upper case, so lpt1 in a script finds the mapping for LPT1. A device without a
    // mapping is reported as access denied.
    const std::string name = platform::CurrentCodePage().upper(file);
    const auto it = env.devices.find(name);
    if (it == env.devices.end()) {
        return CommandOutcome::failed(platform::Message(platform::msg::AccessDenied));
    }
    // Non-blocking: a port nobody reads must not hang the player.
    const int fd =
        ::open(it->second.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return CommandOutcome::failed(ErrorCodeText(platform::WindowsErrorFromErrno(errno)));
    }
    const std::string line = std::string(text) + "\r\n";
    std::size_t done = 0;
    int error = 0;
    // write may take fewer bytes than offered, so each pass goes on from done. An interrupted call
    // is tried again, but a port that is full gives EAGAIN under O_NONBLOCK, which ends the loop
    // as a failure; bytes already sent stay sent.
    while (done < line.size()) {
        const ssize_t written = ::write(fd, line.data() + done, line.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = platform::WindowsErrorFromErrno(errno);
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    ::close(fd);
    return error != 0 ? CommandOutcome::failed(ErrorCodeText(error)) : CommandOutcome::cleared();
}

// Writes `bytes` at the end of the locked file; on failure the file is cut
// back to `oldSize`, so it holds its old content and nothing else.
int AppendInPlace(int fd, std::uint64_t oldSize, std::string_view bytes) {
    // The descriptor's offset may stand anywhere, so it is set to the length measured under the
    // lock. Nothing has been written yet, so a failure here needs no cut.
    if (::lseek(fd, static_cast<off_t>(oldSize), SEEK_SET) < 0) {
        return platform::WindowsErrorFromErrno(errno);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Taken before ftruncate, which may set errno itself; the caller is told why the write
            // failed.
            const int error = platform::WindowsErrorFromErrno(errno);
            [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(oldSize));
            return error;
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

bool EndsWithLineEnd(int fd, std::uint64_t size) {
    // A shorter file cannot hold "\r\n", and size is unsigned, so size - 2 would wrap around to a
    // huge offset.
    if (size < 2) {
        return false;
    }
    char last[2] = {};
    // pread leaves the file offset alone. A short or failed read counts as no line end, and so
    // does a lone "\n".
    return ::pread(fd, last, 2, static_cast<off_t>(size - 2)) == 2 && last[0] == '\r' &&
           last[1] == '\n';
}

CommandOutcome EditTextFile(FileCommandEnvironment& env, Edit edit, std::string_view file, int line,
                            std::string_view text) {
    // Tested before the name is resolved, so a device name is not turned into a data file path.
    // The line number plays no part here.
    if (IsDeviceName(file)) {
        return WriteToDevice(env, file, text);
    }
    const platform::HostPath host = platform::ToHostPath(ResolveDataFileName(env, file));
    if (!host.ok()) {
        return CommandOutcome::failed(ErrorCodeText(host.error));
    }

    // Declared ahead of the lock and the retry settings because the retry callback refers to it:
    // locals are destroyed in reverse order, so it outlives both.
    platform::WaitCursor busy(platform::WaitCursor::When::Later, env.busyCursor);
    platform::LockedFile locked;
    const platform::LockRetry retry{env.lockAttempts, env.lockRetryDelay, [&busy] { busy.show(); }};
    if (const int error = locked.open(host.path, true, retry); error != 0) {
        return CommandOutcome::failed(ErrorCodeText(ErrorForMissingFolder(host.path, error)));
    }
    // Measured once the lock is held and through the same descriptor. The append position, the
    // line-end test and the cut after a failed write rest on this size, and one taken earlier
    // could be out of date.
    struct stat info {};
    if (::fstat(locked.descriptor(), &info) != 0) {
        return CommandOutcome::failed(ErrorCodeText(platform::WindowsErrorFromErrno(errno)));
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kBusyCursorSize) {
        busy.show();
    }
    std::string content;
    // The old content is not read. For FileWrite the text becomes the whole file, a|b turning into
    // the two lines a and b.
    if (line == kLineAll) {
        if (edit == Edit::Write) {
            content = ReplaceAll(text, "|", "\r\n");
        }
    } else if (line >= 1) {
        // A line break inside the text would split the line in the file and shift the numbers of
        // those after it, so it is stored as "|"; FileRead turns it back.
        const std::string value = ReplaceAll(text, "\r\n", "|");
        const FileBytes old = ReadAll(locked.descriptor());
        if (old.error != 0) {
            return CommandOutcome::failed(ErrorCodeText(old.error));
        }
        auto lines = SplitLines(old.bytes);
        // Scripts count from 1, the vector from 0. The branch guarantees line >= 1, so the cast
        // cannot meet a negative value.
        const auto index = static_cast<std::size_t>(line - 1);
        bool changed = true;
        switch (edit) {
        case Edit::Delete:
            changed = lines.size() > index;
            if (changed) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
            }
            break;
        case Edit::Write:
            if (lines.size() <= index) {
                lines.resize(index + 1);
            }
            lines[index] = value;
            break;
        case Edit::Insert:
            if (lines.size() < index) {
                lines.resize(index);
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), value);
            break;
        }
        // Leaves before the rewrite, so the file is not replaced by a copy of itself; the script
        // sees success.
        if (!changed) {
            return CommandOutcome::cleared();
        }
        content = JoinLines(lines);
    } else {
        // The line end goes in front of the new text and none follows it: b appended to a file
        // holding a gives a, "\r\n", b, and the next append supplies the break after b.
        std::string tail = ReplaceAll(text, "\r\n", "|");
        if (size > 0 && !EndsWithLineEnd(locked.descriptor(), size)) {
            tail.insert(0, "\r\n");
        }
        if (const int error = AppendInPlace(locked.descriptor(), size, tail); error != 0) {
            return CommandOutcome::failed(ErrorCodeText(error));
        }
        return CommandOutcome::cleared();
    }

    // Whatever an interrupted writer of this file left beside it is ours to
    // remove now that we hold the file.
    platform::RemoveStaleTemporaries(host.path);
    if (const int error = platform::WriteFileAtomically(host.path, content); error != 0) {
        return CommandOutcome::failed(ErrorCodeText(error));
    }
    return CommandOutcome::cleared();
}

} // namespace

CommandOutcome FileRead(FileCommandEnvironment& env, std::string_view file, std::string_view line) {
    const int number = LineNumber(line, true, false);
    const platform::HostPath host = ResolveForReading(env, file);
    if (!host.ok()) {
        return CommandOutcome::failed(ErrorCodeText(host.error));
    }
    platform::WaitCursor busy(platform::WaitCursor::When::Later, env.busyCursor);
    if (number == kLineAll) {
        busy.show();
    }
    ReadOnlyFile input(host.path);
    if (input.error != 0) {
        return CommandOutcome::failed(ErrorCodeText(input.error));
    }
    LineReader reader(input.fd.get());
    std::string current;
    // Reading stops at the line asked for. A number past the last line gives an empty result, not
    // a failure.
    if (number >= 1) {
        for (int index = 1; reader.next(current); ++index) {
            if (index == number) {
                return {std::string(), ReplaceAll(current, "|", "\r\n")};
            }
        }
        // next returns false at the end of the file and on a failed read alike, so the two are
        // told apart here before the line is taken as absent.
        if (reader.error() != 0) {
            return CommandOutcome::failed(ErrorCodeText(reader.error()));
        }
        return {std::string(), std::string()};
    }
    std::string whole;
    for (bool first = true; reader.next(current); first = false) {
        // A flag and not whole.empty(), so that an empty first line keeps its break: an empty line
        // followed by b gives "\r\n" and b.
        if (!first) {
            whole += "\r\n";
        }
        whole += ReplaceAll(current, "|", "\r\n");
    }
    if (reader.error() != 0) {
        return CommandOutcome::failed(ErrorCodeText(reader.error()));
    }
    return {std::string(), std::move(whole)};
}

CommandOutcome FileWrite(FileCommandEnvironment& env, std::string_view file, std::string_view line,
                         std::string_view text) {
    return EditTextFile(env, Edit::Write, file, LineNumber(line, true, true), text);
}

CommandOutcome FileInsLine(FileCommandEnvironment& env, std::string_view file,
                           std::string_view line) {
    // The text is empty, so the new line is blank and the lines from that number on move down by
    // one.
    return EditTextFile(env, Edit::Insert, file, LineNumber(line, false, false), {});
}

CommandOutcome FileDelLine(FileCommandEnvironment& env, std::string_view file,
                           std::string_view line) {
    return EditTextFile(env, Edit::Delete, file, LineNumber(line, false, false), {});
}

CommandOutcome FileLen(FileCommandEnvironment& env, std::string_view file) {
    const platform::HostPath host = ResolveForReading(env, file);
    if (!host.ok()) {
        return CommandOutcome::failed(ErrorCodeText(host.error));
    }
    ReadOnlyFile input(host.path);
    if (input.error != 0) {
        return CommandOutcome::failed(ErrorCodeText(input.error));
    }
    LineReader reader(input.fd.get());
    std::string current;
    // Counted with the same LineReader as FileRead, so in an unchanged file this is also the
    // highest line number FileRead can find.
    long count = 0;
    while (reader.next(current)) {
        ++count;
    }
    if (reader.error() != 0) {
        return CommandOutcome::failed(ErrorCodeText(reader.error()));
    }
    return {std::string(), std::to_string(count)};
}

} // namespace quarvel::commands
