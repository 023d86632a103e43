// FileCopy, FileErase, FileExists, CreateFolder, RemoveFolder and
// ExtractFile.
#include "commands/data_file_path.h"
#include "commands/file_commands.h"
#include "container/archive.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "platform/wait_cursor.h"
#include "platform/wildcard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvel::commands {
namespace fs = std::filesystem;
using platform::ErrorCodeText;
using platform::Message;

namespace {

// Copies the open source into `target` through a new file renamed over
// it; returns 0 or a Windows error code.
int CopyInto(int source, const struct stat& sourceInfo, const fs::path& target) {
    // The target gets its new content at commit; the error returns before that leave the old file
    // in place. In the permissions, 07777 drops the file type bits of st_mode, and S_IWUSR turns a
    // source mode of 0444 into 0644.
    platform::AtomicFileWriter writer(target);
    // The copy takes its source's permissions, then loses its read-only
    // attribute: the owner may always write it.
    writer.setPermissions((sourceInfo.st_mode & 07777) | S_IWUSR);
    if (const int error = writer.open(); error != 0) {
        return ErrorForMissingFolder(target, error);
    }
    char block[64 * 1024];
    for (;;) {
        // A read may fill just part of the block, so got and not the block size decides how much
        // is passed on. An interrupted read is repeated; 0 means the end of the source.
        const ssize_t got = ::read(source, block, sizeof(block));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return platform::WindowsErrorFromErrno(errno);
        }
        if (got == 0) {
            break;
        }
        if (const int error = writer.write(std::string_view(block, static_cast<std::size_t>(got)));
            error != 0) {
            return error;
        }
    }
    return writer.commit();
}

} // namespace

CommandOutcome FileCopy(FileCommandEnvironment& env, std::string_view source,
                        std::string_view destination) {
    const std::string cannotCopy = Message(platform::msg::CannotCopyFile);
    if (source.empty() || destination.empty()) {
        return CommandOutcome::failed(cannotCopy);
    }
    // A bare source name is looked for in the publication's folder, not in the process's working
    // directory.
    std::string from(source);
    if (!platform::HasFolderPart(from)) {
        from = platform::WithTrailingBackslash(env.publicationFolder) + from;
    }
    std::string folder = platform::FolderPart(destination);
    std::string name = platform::FileNamePart(destination);
    if (folder.empty()) {
        folder = platform::FolderPart(from);
    }
    if (name.empty()) {
        name = platform::FileNamePart(from);
    }
    const std::string to = folder + name;

    const platform::HostPath sourceHost = platform::ToHostPath(from);
    const platform::HostPath targetHost = platform::ToHostPath(to);
    if (!sourceHost.ok()) {
        return CommandOutcome::failed(ErrorCodeText(sourceHost.error));
    }
    if (!targetHost.ok()) {
        return CommandOutcome::failed(ErrorCodeText(targetHost.error));
    }
    // Three tests, since one file can go by several names: the same text in another case, two
    // spellings that map to one host path, and links, which fs::equivalent detects. A target that
    // does not exist yet makes equivalent report an error and return false, which is the right
    // answer, so the error is dropped.
    std::error_code ignored;
    if (platform::CurrentCodePage().equalsNoCase(from, to) || sourceHost.path == targetHost.path ||
        fs::equivalent(sourceHost.path, targetHost.path, ignored)) {
        return CommandOutcome::failed(Message(platform::msg::CopyOntoItself));
    }

    platform::WaitCursor busy(platform::WaitCursor::When::Later, env.busyCursor);
    busy.show();
    const platform::UniqueFd input(
        ::open(sourceHost.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (input.get() < 0) {
        return CommandOutcome::failed(ErrorCodeText(
            ErrorForMissingFolder(sourceHost.path, platform::WindowsErrorFromErrno(errno))));
    }
    // Asked of the open descriptor, so type, mode, size and times belong to the very file being
    // read, even if its name is given to another meanwhile.
    struct stat info {};
    if (::fstat(input.get(), &info) != 0) {
        return CommandOutcome::failed(ErrorCodeText(platform::WindowsErrorFromErrno(errno)));
    }
    // Opening a folder for reading succeeds on POSIX systems and the first read would fail, so
    // folders are turned away before a target is begun.
    if (S_ISDIR(info.st_mode)) {
        return CommandOutcome::failed(ErrorCodeText(platform::err::AccessDenied));
    }
    if (const int error = CopyInto(input.get(), info, targetHost.path); error != 0) {
        return CommandOutcome::failed(ErrorCodeText(error));
    }
    struct stat copied {};
    // The size was taken before copying, so a source that grew or shrank in the meantime fails
    // here, although the target has already been replaced.
    if (::stat(targetHost.path.c_str(), &copied) != 0 || copied.st_size != info.st_size) {
        return CommandOutcome::failed(cannotCopy);
    }
    // Access time first, then modification time, as utimensat expects. They are set after the copy
    // because writing would change them, and a failure to set them does not fail the command.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::utimensat(AT_FDCWD, targetHost.path.c_str(), times, 0);
    return CommandOutcome::cleared();
}

CommandOutcome FileErase(FileCommandEnvironment& env, std::string_view file) {
    const platform::HostPath host = platform::ToHostPath(ResolveDataFileName(env, file));
    if (!host.ok()) {
        return CommandOutcome::failed(ErrorCodeText(host.error));
    }
    platform::WaitCursor busy(platform::WaitCursor::When::Later, env.busyCursor);
    busy.show();
    // lstat looks at a symbolic link itself, so a link whose target is gone can still be erased. A
    // failure of this call for whatever reason is reported as file not found.
    struct stat info {};
    if (::lstat(host.path.c_str(), &info) != 0) {
        return CommandOutcome::failed(ErrorCodeText(platform::err::FileNotFound));
    }
    // Folders are refused here with a fixed code, before unlink, whose error for a folder differs
    // between systems.
    if (S_ISDIR(info.st_mode)) {
        return CommandOutcome::failed(ErrorCodeText(platform::err::AccessDenied));
    }
    if (::unlink(host.path.c_str()) != 0) {
        // Copied at once, because the chmod below may overwrite errno. After a second attempt that
        // succeeds it holds 0, and the command ends as a success.
        int error = errno;
        if (error == EACCES || error == EPERM) {
            // A read-only file: make it writable and try once more.
            ::chmod(host.path.c_str(), (info.st_mode & 07777) | S_IWUSR);
            error = ::unlink(host.path.c_str()) == 0 ? 0 : errno;
        }
        if (error != 0) {
            return CommandOutcome::failed(ErrorCodeText(platform::WindowsErrorFromErrno(error)));
        }
    }
    return CommandOutcome::cleared();
}

CommandOutcome FileExists(FileCommandEnvironment& env, std::string_view file) {
    // The nullopt takes the place of an error text: a missing file is an answer here, not a
    // failure.
    auto answer = [](bool exists) {
        return CommandOutcome{std::nullopt, std::string(exists ? "True" : "False")};
    };
    std::string resolved = ResolveDataFileName(env, file);
    while (resolved.size() > 3 && platform::IsPathSeparator(resolved.back())) {
        resolved.pop_back();
    }
    const std::string folder = platform::FolderPart(resolved);
    const std::string pattern = platform::FileNamePart(resolved);
    if (platform::HasWildcards(folder)) {
        return answer(false); // a directory search takes wildcards in the last name only
    }
    // Without wildcards one stat settles it, and a folder counts as existing just as a file does.
    // A name that cannot be mapped to a host path gives False.
    if (!platform::HasWildcards(pattern)) {
        const platform::HostPath host = platform::ToHostPath(resolved);
        struct stat info {};
        return answer(host.ok() && ::stat(host.path.c_str(), &info) == 0);
    }
    // Just the folder is mapped to a host path; the last name is a pattern and is compared with
    // the entries found there.
    const platform::HostPath host = platform::ToHostPath(folder);
    if (!host.ok()) {
        return answer(false);
    }
    std::error_code error;
    if (!fs::is_directory(host.path, error)) {
        return answer(false);
    }
    // A directory search lists "." and ".." in every folder but a drive's
    // root, so "*.*" finds something in an empty folder too.
    const bool driveRoot = platform::FolderPart(resolved).size() <= 3; // "T:\"
    if (!driveRoot &&
        (platform::MatchesWildcard(pattern, ".") || platform::MatchesWildcard(pattern, ".."))) {
        return answer(true);
    }
    const auto& page = platform::CurrentCodePage();
    // The error_code forms do not throw. A folder that cannot be opened, or a listing that breaks
    // off, ends the loop and gives False unless a match came first.
    fs::directory_iterator it(host.path, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        // Host names are UTF-8 while the pattern is in the script's code page, so the name is
        // converted before the comparison.
        if (platform::MatchesWildcard(pattern, page.fromUtf8(it->path().filename().string()))) {
            return answer(true);
        }
    }
    return answer(false);
}

CommandOutcome CreateFolder(FileCommandEnvironment& env, std::string_view folder) {
    // The failures below share this one code, whatever the system reported.
    const std::string invalid = ErrorCodeText(platform::err::PathNotFound);
    if (folder.empty()) {
        return CommandOutcome::failed(invalid);
    }
    if (folder.size() < 3) {
        return CommandOutcome::cleared(); // a drive or a root counts as there
    }
    const platform::HostPath host = platform::ToHostPath(folder);
    if (!host.ok()) {
        return CommandOutcome::failed(invalid);
    }
    std::error_code error;
    // An existing folder is a success, so scripts may create the same folder repeatedly.
    if (fs::is_directory(host.path, error)) {
        return CommandOutcome::cleared();
    }
    // Missing parents are created too: for C:\A\B\C with just C:\A present, B and then C are made.
    // If a later one fails, those already made remain.
    fs::create_directories(host.path, error);
    if (error || !fs::is_directory(host.path)) {
        return CommandOutcome::failed(invalid);
    }
    return CommandOutcome::cleared();
}

CommandOutcome RemoveFolder(FileCommandEnvironment& env, std::string_view folder) {
    // rmdir removes empty folders and no others, so a folder with content is kept and reported.
    const platform::HostPath host = platform::ToHostPath(folder);
    if (host.ok() && ::rmdir(host.path.c_str()) == 0) {
        return CommandOutcome::unchanged();
    }
    // A path that cannot be mapped and a failed rmdir give the same text: the folder as the script
    // wrote it, in quotes, then two bars and the message.
    return CommandOutcome::failed("\"" + std::string(folder) + "\"||" +
                                  Message(platform::msg::UnableToRemoveFolder));
}

CommandOutcome ExtractFile(FileCommandEnvironment& env, std::string_view embeddedName,
                           std::string_view destination) {
    if (embeddedName.empty()) {
        return CommandOutcome::failed(ErrorCodeText(platform::err::FileNotFound));
    }
    std::string target(destination);
    if (!platform::HasFolderPart(target)) {
        target = platform::WithTrailingBackslash(env.publicationFolder) + target;
    }
    if (platform::FileNamePart(target).empty()) {
        target += platform::FileNamePart(embeddedName);
    }
    // Looked up before the target path is mapped, so an unknown name is reported first and
    // extraction is not begun. The null test has to come first, as the lookup dereferences the
    // archive.
    if (env.archive == nullptr || container::FindEntry(*env.archive, embeddedName) == nullptr) {
        return CommandOutcome::failed(Message(platform::msg::ProgramFileDoesNotExist));
    }
    const platform::HostPath host = platform::ToHostPath(target);
    if (!host.ok()) {
        return CommandOutcome::failed(ErrorCodeText(host.error));
    }
    platform::WaitCursor busy(platform::WaitCursor::When::Later, env.busyCursor);
    busy.show();
    const auto result = container::ExtractFileTo(*env.archive, embeddedName, host.path);
    if (result.noSuchEntry) {
        return CommandOutcome::failed(Message(platform::msg::ProgramFileDoesNotExist));
    }
    // Reached when the entry was found but extraction did not finish; the error code then comes
    // from the result and not from errno.
    if (!result.done) {
        return CommandOutcome::failed(
            ErrorCodeText(ErrorForMissingFolder(host.path, result.error)));
    }
    return CommandOutcome::unchanged();
}

} // namespace quarvel::commands
