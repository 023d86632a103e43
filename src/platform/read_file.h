#pragma once
// Whole-file reads, bounded: a file larger than the caller's limit (or one
// that never ends, a device or a pipe) is not read into memory past it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quarvel::platform {

struct FileRead {
    int error = 0;     // 0, or a Windows error code (2 not found, 8 larger than the limit, ...)
    std::string bytes; // the file, or with `partial` its first `limit` bytes
    bool partial = false;

    bool ok() const { return error == 0; }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

enum class PastLimit {
    Refuse, // error 8 (not enough memory) and no bytes
    Keep,   // the first `limit` bytes, `partial` set
};

// Reads the file at `path` (a host path) whole, up to `limit` bytes.
FileRead ReadFile(const std::filesystem::path& path, std::size_t limit,
                  PastLimit past = PastLimit::Refuse);

} // namespace quarvel::platform
