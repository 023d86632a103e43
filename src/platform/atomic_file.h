#pragma once
// Replacing a file so that readers only ever see the old or the new content.
//
// The new content goes to a temporary file beside the target, is flushed to
// the disk, gets the target's permissions (and owner, where allowed) and is
// renamed over the target; the folder is flushed after the rename. If
// anything fails, or the writer is destroyed before commit(), the temporary
// file is removed and the target is untouched. A target that is a symbolic
// link is replaced where the link points, so the link survives.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace quarvel::platform {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Each returns 0 or a Windows error code (see error_codes.h); after a
    // failure every later call returns the first error.
    int open();
    int write(std::span<const std::uint8_t> bytes);
    int write(std::string_view bytes);
    int commit();
    // Drops the temporary file; the target stays as it was.
    void discard();
    // The permission bits the new file gets instead of the old file's
    // (a copy takes its source's). Call before open().
    void setPermissions(unsigned mode) { permissions_ = static_cast<int>(mode & 07777); }

    const std::filesystem::path& target() const { return target_; }

private:
    int fail(int error);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    int error_ = 0;
    int permissions_ = -1;
    bool committed_ = false;
};

// Removes the temporary files an interrupted writer of `target` left beside
// it. Only safe while nobody else writes `target` (hold its lock).
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Writes `bytes` to `target` through an AtomicFileWriter.
int WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace quarvel::platform
