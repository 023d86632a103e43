/*
 * Reads a host file in blocks of up to 64 KiB, growing the buffer before each read and trimming it
 * to what arrived. End of file returns the bytes; passing the limit ends the loop and leaves the
 * choice to the caller's PastLimit.
 */
#include "platform/read_file.h"

#include "platform/error_codes.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quarvel::platform {

FileRead ReadFile(const std::filesystem::path& path, std::size_t limit, PastLimit past) {
    FileRead result;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        result.error = WindowsErrorFromErrno(errno);
        return result;
    }
    // One byte past the limit tells a file that is exactly `limit` long
    // from a longer one; sizes are not trusted (devices and /proc say 0).
    constexpr std::size_t kBlock = 64 * 1024;
    for (;;) {
        const std::size_t have = result.bytes.size();
        if (have > limit) {
            break;
        }
        // With a limit of 10 and 10 bytes held, this asks for 1: getting none means the file
        // ended, getting one makes 11 and stops the loop.
        const std::size_t want = std::min(kBlock, limit + 1 - have);
        result.bytes.resize(have + want);
        const ssize_t got = ::read(fd.get(), result.bytes.data() + have, want);
        if (got < 0 && errno == EINTR) {
            // The next round takes its position from the size, so the unused space must go first.
            result.bytes.resize(have);
            continue;
        }
        if (got < 0) {
            result.error = WindowsErrorFromErrno(errno);
            result.bytes.clear();
            return result;
        }
        result.bytes.resize(have + static_cast<std::size_t>(got));
        if (got == 0) {
            return result;
        }
    }
    if (past == PastLimit::Refuse) {
        result.error = err::NotEnoughMemory;
        result.bytes.clear();
        return result;
    }
    result.bytes.resize(limit);
    result.partial = true;
    return result;
}

} // namespace quarvel::platform
