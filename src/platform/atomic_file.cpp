/*
 * Puts new content into a hidden temporary in the target's folder and swaps it in with a rename.
 * Control runs from open() through write() to commit(), and the last two open the temporary
 * themselves when that has not happened yet. The calls share the descriptor, the temporary's path
 * and the first error, which fail() records before discard() closes and unlinks. A separate sweep
 * finds leftovers by the same name pattern that open() builds.
 */
#include "platform/atomic_file.h"

#include "platform/error_codes.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvel::platform {
namespace fs = std::filesystem;

namespace {

// The process's file-creation mask, read without changing it (umask() would
// race with other threads creating files).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is octal text after a tab: "Umask:\t0022" leaves "\t0022", and stoul skips the
        // tab and reads 022 in base 8.
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
        }
    }
    return 022;
}

// Where the new content must go: through a symbolic link to the file it
// names, so the link itself is kept.
fs::path RealTarget(const fs::path& target) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        const fs::path resolved = fs::weakly_canonical(target, error);
        if (!error && !resolved.empty()) {
            return resolved;
        }
    }
    return target;
}

// Temporary files are hidden, named after their target and end in six
// random characters.
std::string TemporaryPrefix(const fs::path& target) {
    return "." + target.filename().string() + ".new-";
}

// The rename changes an entry in the folder, so the folder needs its own flush for the change to
// survive a crash. An empty path comes from a bare file name and means the current folder.
void SyncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFileWriter::AtomicFileWriter(fs::path target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) {
        discard();
    }
}

// The error arrives already translated from errno, so the close and unlink in discard() cannot
// overwrite the cause.
int AtomicFileWriter::fail(int error) {
    if (error_ == 0) {
        error_ = error;
    }
    discard();
    return error_;
}

int AtomicFileWriter::open() {
    if (error_ != 0) {
        return error_;
    }
    if (fd_ >= 0) {
        return 0;
    }
    const fs::path real = RealTarget(target_);
    const fs::path folder = real.parent_path();
    // It must be the target's folder, because rename() cannot cross file systems. For "data.ini"
    // the pattern is ".data.ini.new-XXXXXX", and mkostemp overwrites the X's in place.
    std::string pattern = (folder / (TemporaryPrefix(real) + "XXXXXX")).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return fail(WindowsErrorFromErrno(errno));
    }
    // Recorded only once the file exists, so discard() never unlinks a name that was not created.
    temporary_ = pattern;

    // mkostemp gives access to the owner alone, so the mode is set here: the setPermissions()
    // value first, then the old file's, then the default for a new file, such as 0666 & ~022 =
    // 0644.
    struct stat old {};
    if (permissions_ >= 0) {
        ::fchmod(fd_, static_cast<mode_t>(permissions_));
    } else if (::stat(real.c_str(), &old) == 0) {
        ::fchmod(fd_, old.st_mode & 07777);
        // Only possible for the owner's own groups or for root; a file that
        // changes owner otherwise is still better than no file.
        [[maybe_unused]] const int ignored = ::fchown(fd_, old.st_uid, old.st_gid);
    } else {
        ::fchmod(fd_, 0666 & ~CurrentUmask());
    }
    return 0;
}

int AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (error_ != 0) {
        return error_;
    }
    if (fd_ < 0) {
        if (const int error = open(); error != 0) {
            return error;
        }
    }
    const auto* data = bytes.data();
    std::size_t left = bytes.size();
    // The system may take fewer bytes than asked, so each round continues where the last one
    // stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(WindowsErrorFromErrno(errno));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

int AtomicFileWriter::write(std::string_view bytes) {
    return write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

int AtomicFileWriter::commit() {
    if (error_ != 0) {
        return error_;
    }
    // With nothing written yet this still creates a temporary, so the target becomes an empty
    // file.
    if (fd_ < 0) {
        if (const int error = open(); error != 0) {
            return error;
        }
    }
    // Must come before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    if (::fsync(fd_) != 0) {
        return fail(WindowsErrorFromErrno(errno));
    }
    // Cleared before close(), so that discard() on the failure path does not close the same number
    // again after another thread may have reused it.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail(WindowsErrorFromErrno(errno));
    }
    const fs::path real = RealTarget(target_);
    if (::rename(temporary_.c_str(), real.c_str()) != 0) {
        return fail(WindowsErrorFromErrno(errno));
    }
    temporary_.clear();
    committed_ = true;
    SyncFolder(real.parent_path());
    return 0;
}

void AtomicFileWriter::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

void RemoveStaleTemporaries(const fs::path& target) {
    const fs::path real = RealTarget(target);
    const std::string prefix = TemporaryPrefix(real);
    std::error_code error;
    fs::directory_iterator it(real.parent_path().empty() ? fs::path(".") : real.parent_path(),
                              error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The length is checked too: for target "a" the prefix ".a.new-" has 7 characters, so only
        // names of 13 match.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

int WriteFileAtomically(const fs::path& target, std::string_view bytes) {
    AtomicFileWriter writer(target);
    if (const int error = writer.write(bytes); error != 0) {
        return error;
    }
    return writer.commit();
}

} // namespace quarvel::platform
