/*
 * Opens a file and takes an exclusive flock on it, trying again while access is refused or the
 * lock is held. The descriptor is stored only once the lock is held and the name has been seen to
 * lead to the same file. The object owns that one descriptor: moving hands it over, and closing it
 * drops the lock.
 */
#include "platform/file_lock.h"

#include "platform/error_codes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quarvel::platform {

LockedFile::~LockedFile() {
    close();
}

LockedFile::LockedFile(LockedFile&& other) noexcept : fd_(other.fd_) {
    // Otherwise the moved-from object's destructor would close the descriptor that now belongs to
    // this one.
    other.fd_ = -1;
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void LockedFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int LockedFile::open(const std::filesystem::path& path, bool create, const LockRetry& retry) {
    close();
    bool waited = false;
    int attempt = 0;
    // A replaced file is followed without counting an attempt, but only so
    // often: a file replaced without end cannot keep us here.
    int replacements = 0;
    while (attempt < retry.attempts) {
        const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0);
        const int fd = ::open(path.c_str(), flags, 0666);
        int error = 0;
        if (fd < 0) {
            error = errno;
            // These four may pass with time and are tried again; another error, such as ENOENT,
            // ends the call at once.
            if (error != EACCES && error != EPERM && error != ETXTBSY && error != EBUSY) {
                return WindowsErrorFromErrno(error); // no point in waiting
            }
        } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
        } else {
            struct stat opened {};
            struct stat named {};
            // A rename between open and flock leaves the lock on the old file, so descriptor and
            // name must agree on device and inode.
            if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
                opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
                fd_ = fd;
                return err::None;
            }
            ::close(fd);
            if (++replacements < 100) {
                continue;
            }
            // From the hundredth replacement on, each one uses up an attempt and waits like a held
            // lock.
            error = EAGAIN;
        }
        // Leaves before sleeping, so three attempts mean at most two waits.
        if (++attempt >= retry.attempts) {
            break;
        }
        if (!waited && retry.beforeWaiting) {
            retry.beforeWaiting();
        }
        waited = true;
        std::this_thread::sleep_for(retry.delay);
    }
    return err::AccessDenied;
}

} // namespace quarvel::platform
