#pragma once
// A file written beside its target and renamed into place, so a failed or
// interrupted write never leaves a partial file under the target's name.

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

namespace quarvel::container {

class AtomicFile {
public:
    // Creates a temporary file in the target's folder.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool ok() const { return !error_; }
    const std::error_code& error() const { return error_; }

    bool write(std::span<const std::uint8_t> bytes);
    // Moves the file to the target. With `replace` false an existing target
    // is left alone and the result is std::errc::file_exists.
    bool commit(bool replace);

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::error_code error_;
};

} // namespace quarvel::container
