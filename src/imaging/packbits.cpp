#include "imaging/packbits.h"

#include <algorithm>
#include <cstring>

namespace quarvel::imaging {

bool DecodePackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    const std::uint8_t* in = data.data();
    const std::size_t inSize = data.size();
    std::uint8_t* const target = out.data();
    const std::size_t size = out.size();
    std::size_t at = 0;
    std::size_t written = 0;
    while (written < size) {
        if (at >= inSize) {
            return false;
        }
        const int header = static_cast<std::int8_t>(in[at++]);
        if (header >= 0) {
            // A literal of header + 1 bytes.
            const std::size_t count = static_cast<std::size_t>(header) + 1;
            if (count > inSize - at) {
                return false;
            }
            if (count <= 16 && written + 16 <= size && at + 16 <= inSize) {
                // Short literals, the common case: one fixed-size move; what
                // lands past the literal is overwritten by what follows.
                std::memcpy(target + written, in + at, 16);
                written += count;
            } else {
                const std::size_t take = std::min(count, size - written);
                std::memcpy(target + written, in + at, take);
                written += take;
            }
            at += count;
        } else if (header != -128) {
            // One byte repeated 1 - header times; -128 is a no-op.
            if (at >= inSize) {
                return false;
            }
            const std::size_t count = static_cast<std::size_t>(1 - header);
            const std::size_t take = std::min(count, size - written);
            std::memset(target + written, in[at++], take);
            written += take;
        }
    }
    return true;
}

} // namespace quarvel::imaging
