#include "imaging/tiff_lzw.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quarvel::imaging {
namespace {

constexpr int kClearCode = 256;
constexpr int kFirstFreeCode = 258;
constexpr int kTableSize = 4096;

// Every string of the table is also a run of bytes already written: the
// string of the previous code followed by the first byte written after it.
// So an entry is just where that run starts and how long it is, and
// emitting a code is a copy from earlier output. The single-byte strings
// point into a table of all byte values; the clear and end codes have
// length 0.
struct Entry {
    const std::uint8_t* source;
    std::uint32_t length;
};

// Every byte value, padded so that fixed 16-byte copies stay inside.
const std::array<std::uint8_t, 256 + 16>& ByteValues() {
    static const auto values = [] {
        std::array<std::uint8_t, 256 + 16> v{};
        for (int i = 0; i < 256; ++i) {
            v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        }
        return v;
    }();
    return values;
}

template <bool MostSignificantFirst>
bool Decode(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    // New-style codes widen when the next free code is one below the limit.
    constexpr int kEarly = MostSignificantFirst ? 1 : 0;
    if (out.size() > 0xFFFFFFFFu) {
        return false;
    }
    std::array<Entry, kTableSize> table;
    const auto& bytes = ByteValues();
    for (std::size_t i = 0; i < 256; ++i) {
        table[i] = {&bytes[i], 1};
    }
    table[kClearCode] = {nullptr, 0};
    table[kClearCode + 1] = {nullptr, 0};

    const std::uint8_t* const in = data.data();
    const std::size_t inSize = data.size();
    const std::uint64_t inBits = std::uint64_t{inSize} * 8;
    std::size_t next = 0;
    std::uint64_t buffer = 0;
    int available = 0;
    std::uint64_t consumed = 0;

    std::uint8_t* const begin = out.data();
    const std::size_t size = out.size();
    std::size_t written = 0;
    int width = 9;
    int codeMask = (1 << width) - 1;
    int freeCode = kFirstFreeCode;
    std::size_t previousStart = 0;
    std::uint32_t previousLength = 0; // 0: no previous code since a clear

    while (written < size) {
        if (available < width) {
            if (next + 8 <= inSize) {
                // Most of the strip: whole bytes up to 63 bits in one load.
                const int count = (63 - available) / 8;
                std::uint64_t word;
                std::memcpy(&word, in + next, 8);
                if constexpr (MostSignificantFirst) {
                    word = __builtin_bswap64(word);
                    buffer = buffer << (count * 8) | word >> (64 - count * 8);
                } else {
                    buffer |= (word & ((std::uint64_t{1} << (count * 8)) - 1)) << available;
                }
                next += static_cast<std::size_t>(count);
                available += count * 8;
            }
            while (available <= 56) {
                const std::uint64_t byte = next < inSize ? in[next] : 0;
                ++next;
                if constexpr (MostSignificantFirst) {
                    buffer = buffer << 8 | byte;
                } else {
                    buffer |= byte << available;
                }
                available += 8;
            }
        }
        int code;
        if constexpr (MostSignificantFirst) {
            available -= width;
            code = static_cast<int>(buffer >> available) & codeMask;
        } else {
            code = static_cast<int>(buffer) & codeMask;
            buffer >>= width;
            available -= width;
        }
        consumed += static_cast<unsigned>(width);
        if (consumed > inBits) {
            return false; // the data ends before the strip is full
        }
        const std::size_t start = written;
        std::uint32_t length;
        if (code < freeCode) {
            const Entry entry = table[static_cast<std::size_t>(code)];
            length = entry.length;
            if (length == 0) {
                if (code != kClearCode) {
                    return false; // the end code (257) before the strip is full
                }
                width = 9;
                codeMask = (1 << width) - 1;
                freeCode = kFirstFreeCode;
                previousLength = 0;
                continue;
            }
            std::uint8_t* target = begin + written;
            if (length <= 16 && written + 16 <= size) {
                // Short strings, the common case: two fixed-size moves (both
                // loads before the stores); the bytes past the string are
                // overwritten by what follows.
                std::uint64_t head;
                std::uint64_t tail;
                std::memcpy(&head, entry.source, 8);
                std::memcpy(&tail, entry.source + 8, 8);
                std::memcpy(target, &head, 8);
                std::memcpy(target + 8, &tail, 8);
                written += length;
            } else {
                const std::size_t count = std::min<std::size_t>(length, size - written);
                std::memmove(target, entry.source, count);
                written += count;
                if (count < length) {
                    return true; // `out` is full
                }
            }
            if (previousLength != 0 && freeCode < kTableSize) {
                table[static_cast<std::size_t>(freeCode)] = {begin + previousStart,
                                                             previousLength + 1};
                ++freeCode;
            }
        } else if (code == freeCode && previousLength != 0 && freeCode < kTableSize) {
            // The string being defined by this very code: the previous
            // string and its own first byte, copied byte by byte because
            // the copy overlaps itself.
            length = previousLength + 1;
            const std::uint8_t* source = begin + previousStart;
            std::uint8_t* target = begin + written;
            const std::size_t count = std::min<std::size_t>(length, size - written);
            for (std::size_t i = 0; i < count; ++i) {
                target[i] = source[i];
            }
            written += count;
            table[static_cast<std::size_t>(freeCode)] = {source, length};
            ++freeCode;
            if (count < length) {
                return true;
            }
        } else {
            return false;
        }
        if (freeCode + kEarly >= (1 << width) && width < 12) {
            ++width;
            codeMask = (1 << width) - 1;
        }
        previousStart = start;
        previousLength = length;
    }
    return true;
}

} // namespace

bool DecodeTiffLzw(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    const bool oldStyle = data.size() >= 2 && data[0] == 0 && (data[1] & 1) != 0;
    return oldStyle ? Decode<false>(data, out) : Decode<true>(data, out);
}

} // namespace quarvel::imaging
