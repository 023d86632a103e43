#pragma once
// A file opened for reading and writing with an exclusive lock, the way a
// Windows program opens a file "denying write access to others".
//
// The lock is advisory (flock): every player honours it, other programs
// may not. Files are replaced by renaming a new file over them, so after
// getting the lock the file is checked to still be the one under the name;
// when it was replaced meanwhile, the new one is opened and locked instead.
// The lock goes with the object.

#include <chrono>
#include <filesystem>
#include <functional>

namespace quarvel::platform {

struct LockRetry {
    int attempts = 1;
    std::chrono::milliseconds delay{0};
    // Called once before the first wait (the hourglass cursor).
    std::function<void()> beforeWaiting;
};

class LockedFile {
public:
    LockedFile() = default;
    ~LockedFile();
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens (with `create`, creating an empty file when there is none) and
    // locks `path`, trying again as `retry` says while the file cannot be
    // opened for writing or is locked by someone else. 0, or a Windows
    // error code (5 when every attempt failed).
    int open(const std::filesystem::path& path, bool create, const LockRetry& retry);

    bool isOpen() const { return fd_ >= 0; }
    int descriptor() const { return fd_; }
    void close();

private:
    int fd_ = -1;
};

} // namespace quarvel::platform
