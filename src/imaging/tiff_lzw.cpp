#include "imaging/tiff_lzw.h"

#include <memory>

namespace quarvel::imaging {
namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kTableSize = 4096;

struct Entry {
    std::uint16_t prefix;
    std::uint16_t length;
    std::uint8_t suffix;
    std::uint8_t first;
};

template <bool MostSignificantFirst>
class CodeReader {
public:
    explicit CodeReader(std::span<const std::uint8_t> data) : data_(data) {}

    int read(int width) {
        while (available_ < width) {
            const std::uint64_t byte = next_ < data_.size() ? data_[next_] : 0;
            ++next_;
            if constexpr (MostSignificantFirst) {
                buffer_ = (buffer_ << 8) | byte;
            } else {
                buffer_ |= byte << available_;
            }
            available_ += 8;
        }
        available_ -= width;
        const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
        if constexpr (MostSignificantFirst) {
            return static_cast<int>((buffer_ >> available_) & mask);
        } else {
            const int code = static_cast<int>(buffer_ & mask);
            buffer_ >>= width;
            return code;
        }
    }

    bool overrun() const {
        return next_ * 8 - static_cast<std::size_t>(available_) > data_.size() * 8;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t next_ = 0;
    std::uint64_t buffer_ = 0;
    int available_ = 0;
};

template <bool MostSignificantFirst>
bool Decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    // New-style codes widen when the next free code is one below the limit.
    constexpr int kEarly = MostSignificantFirst ? 1 : 0;
    auto table = std::make_unique<Entry[]>(kTableSize);
    for (int i = 0; i < 256; ++i) {
        table[i] = {0, 1, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    }
    CodeReader<MostSignificantFirst> codes(data);
    int width = 9;
    int freeCode = kFirstFreeCode;
    int previous = -1;
    std::uint8_t* const begin = out.data();
    std::size_t written = 0;
    const std::size_t size = out.size();

    auto emit = [&](int code) {
        const std::size_t length = table[code].length;
        const std::size_t room = size - written;
        std::size_t position = length;
        int c = code;
        // Past the end of `out` only the head of the string is kept.
        while (position > room) {
            c = table[c].prefix;
            --position;
        }
        std::uint8_t* dst = begin + written + position;
        while (position-- > 0) {
            *--dst = table[c].suffix;
            c = table[c].prefix;
        }
        written += std::min(length, room);
    };

    while (written < size) {
        int code = codes.read(width);
        if (codes.overrun()) {
            return false;
        }
        if (code == kEndCode) {
            return false;
        }
        if (code == kClearCode) {
            width = 9;
            freeCode = kFirstFreeCode;
            code = codes.read(width);
            if (codes.overrun() || code == kEndCode || code > 255) {
                return false;
            }
            begin[written++] = static_cast<std::uint8_t>(code);
            previous = code;
            continue;
        }
        if (previous < 0) {
            // The first code of a strip should be a clear code; a literal is
            // accepted in its place.
            if (code > 255) {
                return false;
            }
            begin[written++] = static_cast<std::uint8_t>(code);
            previous = code;
            continue;
        }
        if (code < freeCode) {
            emit(code);
            if (freeCode < kTableSize) {
                table[freeCode] = {static_cast<std::uint16_t>(previous),
                                   static_cast<std::uint16_t>(table[previous].length + 1),
                                   table[code].first, table[previous].first};
                ++freeCode;
            }
        } else if (code == freeCode && freeCode < kTableSize) {
            table[freeCode] = {static_cast<std::uint16_t>(previous),
                               static_cast<std::uint16_t>(table[previous].length + 1),
                               table[previous].first, table[previous].first};
            ++freeCode;
            emit(code);
        } else {
            return false;
        }
        previous = code;
        if (freeCode + kEarly >= (1 << width) && width < 12) {
            ++width;
        }
    }
    return true;
}

} // namespace

bool DecodeTiffLzw(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    const bool oldStyle = data.size() >= 2 && data[0] == 0 && (data[1] & 1) != 0;
    return oldStyle ? Decode<false>(data, out) : Decode<true>(data, out);
}

} // namespace quarvel::imaging
