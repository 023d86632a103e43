/*
 * Turns a file into base64 lines on demand. read() hands out what is left in encoded_ and calls
 * refill() once that is used up; refill() reads one block from the descriptor and encodes it
 * whole. ended_ and failed_ keep their state between calls until rewind() clears them.
 */
#include "mail/base64_file_stream.h"

#include "mail/base64.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quarvel::mail {
namespace {

// A multiple of 3, so a full line carries no "=" padding.
constexpr std::size_t kLineBytes = 57;  // 76 characters of base64
constexpr std::size_t kLineLength = 78; // with CR LF
constexpr std::size_t kLinesPerBlock = 4096;

} // namespace

Base64FileStream::Base64FileStream(const std::filesystem::path& path, std::uintmax_t fileSize)
    : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), size_(fileSize) {}

// 100 bytes make one full line of 78 and a rest of 43 bytes, which takes 60 + 2: 140 in all.
std::uintmax_t Base64FileStream::EncodedSize(std::uintmax_t fileSize) {
    const std::uintmax_t rest = fileSize % kLineBytes;
    return fileSize / kLineBytes * kLineLength + (rest != 0 ? Base64Length(rest) + 2 : 0);
}

bool Base64FileStream::refill() {
    input_.resize(kLineBytes * kLinesPerBlock);
    std::size_t filled = 0;
    // read() may return less than asked. Encoding such a short piece would put a short, padded
    // line in the middle of the file, so the block is filled up first.
    while (filled < input_.size()) {
        const ssize_t got = ::read(fd_.get(), input_.data() + filled, input_.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            failed_ = true;
            return false;
        }
        if (got == 0) {
            ended_ = true;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    encoded_.resize((filled + kLineBytes - 1) / kLineBytes * kLineLength);
    char* out = encoded_.data();
    for (std::size_t start = 0; start < filled; start += kLineBytes) {
        const std::size_t length = std::min(kLineBytes, filled - start);
        EncodeBase64({reinterpret_cast<const char*>(input_.data()) + start, length}, out);
        out += Base64Length(length);
        *out++ = '\r';
        *out++ = '\n';
    }
    encoded_.resize(static_cast<std::size_t>(out - encoded_.data()));
    encodedStart_ = 0;
    return true;
}

std::ptrdiff_t Base64FileStream::read(std::span<char> out) {
    if (!isOpen() || failed_) {
        return -1;
    }
    std::size_t written = 0;
    while (written < out.size()) {
        // When a file ends exactly at a block's end, the next refill() finds no bytes, leaves
        // encoded_ empty and sets ended_, which ends the loop.
        if (encodedStart_ == encoded_.size()) {
            if (ended_) {
                break;
            }
            if (!refill()) {
                return -1;
            }
            continue;
        }
        const std::size_t count = std::min(out.size() - written, encoded_.size() - encodedStart_);
        std::memcpy(out.data() + written, encoded_.data() + encodedStart_, count);
        encodedStart_ += count;
        written += count;
    }
    return static_cast<std::ptrdiff_t>(written);
}

bool Base64FileStream::rewind() {
    if (!isOpen() || ::lseek(fd_.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    encoded_.clear();
    encodedStart_ = 0;
    ended_ = false;
    failed_ = false;
    return true;
}

} // namespace quarvel::mail
