/*
 * Collects output in a hidden temporary file next to the target and gives it the target's name
 * only on commit. The constructor creates the file, `write` appends to it, and a single `commit`
 * comes last. The first error is kept and makes later writes and the commit return false; the
 * destructor then removes the temporary file.
 */
#include "container/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarvel::container {

namespace {
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// The umask can only be read by replacing it, so it is set to 0 and put back at once.
mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}
} // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : target_(std::move(target)) {
    auto folder = target_.parent_path();
    // Links and renames work only within one file system, hence the target's own folder. A bare
    // "a.txt" has no parent and gives "./.a.txt.XXXXXX".
    std::string pattern = (folder.empty() ? std::filesystem::path(".") : folder) /
                          ("." + target_.filename().string() + ".XXXXXX");
    // mkostemp overwrites the X's in place, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = lastError();
        return;
    }
    temporary_ = name.data();
    // mkstemp makes the file private; give it the mode a plain create would.
    ::fchmod(fd_, 0666 & ~currentUmask());
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

bool AtomicFile::write(std::span<const std::uint8_t> bytes) {
    // The system may accept only part of the data: if 60 of 100 bytes are taken, the next round
    // offers the other 40. An interrupted call is repeated.
    while (ok() && !bytes.empty()) {
        ssize_t done = ::write(fd_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done < 0) {
            error_ = lastError();
            break;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(done));
    }
    return ok();
}

bool AtomicFile::commit(bool replace) {
    if (!ok()) {
        return false;
    }
    int fd = fd_;
    // Cleared first so the destructor cannot close the descriptor a second time. Closing comes
    // before the move because it can still report a failed write.
    fd_ = -1;
    if (::close(fd) != 0) {
        error_ = lastError();
        return false;
    }
    if (replace) {
        // rename swaps out an existing target in one step, so readers see the old file or the new
        // one.
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            error_ = lastError();
            return false;
        }
    } else {
        // A hard link fails when the target exists, so the check and the
        // creation are one step.
        if (::link(temporary_.c_str(), target_.c_str()) == 0) {
            ::unlink(temporary_.c_str());
        } else if (errno == EEXIST) {
            error_ = lastError();
            return false;
        } else {
            // File systems without hard links: check, then rename.
            struct stat info {};
            if (::lstat(target_.c_str(), &info) == 0) {
                error_ = std::make_error_code(std::errc::file_exists);
                return false;
            }
            if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
                error_ = lastError();
                return false;
            }
        }
    }
    // The failing returns above leave this false, so the destructor still deletes the temporary
    // file.
    committed_ = true;
    return true;
}

} // namespace quarvel::container
