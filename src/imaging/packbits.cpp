#include "imaging/packbits.h"

#include <algorithm>
#include <cstring>

namespace quarvel::imaging {

bool DecodePackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    std::size_t in = 0;
    std::size_t written = 0;
    while (written < out.size()) {
        if (in >= data.size()) {
            return false;
        }
        const int header = static_cast<std::int8_t>(data[in++]);
        if (header >= 0) {
            // A literal of header + 1 bytes.
            const std::size_t count = static_cast<std::size_t>(header) + 1;
            if (count > data.size() - in) {
                return false;
            }
            const std::size_t take = std::min(count, out.size() - written);
            std::memcpy(out.data() + written, data.data() + in, take);
            in += count;
            written += take;
        } else if (header != -128) {
            // One byte repeated 1 - header times; -128 is a no-op.
            if (in >= data.size()) {
                return false;
            }
            const std::size_t count = static_cast<std::size_t>(1 - header);
            const std::size_t take = std::min(count, out.size() - written);
            std::memset(out.data() + written, data[in++], take);
            written += take;
        }
    }
    return true;
}

} // namespace quarvel::imaging
