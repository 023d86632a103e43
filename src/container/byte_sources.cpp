/*
 * Serves archive bytes through ByteSource, either from an open descriptor or from a private copy
 * in memory. Each read names its own offset, so no read position is shared between callers. Both
 * sources answer a read past the end with a short count, not an error, and ReadExactly turns that
 * into false.
 */
#include "container/byte_sources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarvel::container {

namespace {

// Owns the descriptor and closes it; a copy would close the same one twice, so copying is
// disabled.
class FileSource final : public ByteSource {
public:
    // The size is the one found at opening. `readAt` does not consult it and stops where the file
    // really ends.
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }

    std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        std::size_t done = 0;
        // pread may return less than asked, so the loop continues until the span is full or 0
        // signals the end of the file. An error gives -1 even if some bytes had arrived.
        while (done < out.size()) {
            ssize_t got = ::pread(fd_, out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return static_cast<std::int64_t>(done);
    }

private:
    int fd_;
    std::uint64_t size_;
};

class BufferSource final : public ByteSource {
public:
    explicit BufferSource(std::span<const std::uint8_t> bytes)
        : bytes_(bytes.begin(), bytes.end()) {}

    std::uint64_t size() const override { return bytes_.size(); }

    std::int64_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        // Checking the offset first keeps the subtraction below from wrapping. With 10 bytes held,
        // 5 wanted at offset 8 yield 2.
        if (offset >= bytes_.size() || out.empty()) {
            return 0;
        }
        auto count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
        std::memcpy(out.data(), bytes_.data() + offset, count);
        return static_cast<std::int64_t>(count);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::filesystem::path& path,
                                           std::error_code& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error.assign(errno, std::generic_category());
        return nullptr;
    }
    struct stat info {};
    // A folder can be opened read-only without error, so it is turned away here. The error is
    // recorded before the close, which could change errno.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error.assign(S_ISDIR(info.st_mode) ? EISDIR : errno, std::generic_category());
        ::close(fd);
        return nullptr;
    }
    // From here the source owns the descriptor.
    return std::make_unique<FileSource>(fd, static_cast<std::uint64_t>(info.st_size));
}

std::unique_ptr<ByteSource> MemorySource(std::span<const std::uint8_t> bytes) {
    return std::make_unique<BufferSource>(bytes);
}

bool ReadExactly(const ByteSource& source, std::uint64_t offset, std::span<std::uint8_t> out) {
    // A failed read's -1 never equals a size. An empty span succeeds at any offset with both
    // sources.
    return source.readAt(offset, out) == static_cast<std::int64_t>(out.size());
}

} // namespace quarvel::container
