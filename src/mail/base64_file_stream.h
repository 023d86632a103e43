#pragma once
// An attachment's file as base64 lines of 76 characters, read and encoded
// a block at a time while the message is sent, so that a file of any size
// travels without being held in memory.

#include "platform/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace quarvel::mail {

class Base64FileStream {
public:
    // Opens the file; `fileSize` is what the encoded size is computed from.
    Base64FileStream(const std::filesystem::path& path, std::uintmax_t fileSize);

    bool isOpen() const { return fd_.get() >= 0; }
    // The number of bytes read() gives in all (CR LF after every line).
    static std::uintmax_t EncodedSize(std::uintmax_t fileSize);
    std::uintmax_t encodedSize() const { return EncodedSize(size_); }

    // Fills `out` with the next encoded bytes; 0 at the end; -1 when the
    // file cannot be read.
    std::ptrdiff_t read(std::span<char> out);
    // Starts again from the first byte.
    bool rewind();

private:
    bool refill();

    platform::UniqueFd fd_;
    std::uintmax_t size_ = 0;
    std::vector<unsigned char> input_;
    std::vector<char> encoded_;
    std::size_t encodedStart_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace quarvel::mail
