// The strip codecs on inline data that libtiff's own writers never produce:
// PackBits no-op headers, and LZW in the old bit order.

#include "imaging/packbits.h"
#include "imaging/tiff_lzw.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace quarvel::imaging {
namespace {

TEST(PackBits, LiteralsRunsAndNoOps) {
    const std::vector<std::uint8_t> coded = {
        0x02, 'a', 'b', 'c', // literal of three
        0x80,                // -128: a no-op
        0xFD, 'z',           // run: 'z' four times
        0x00, '!',           // literal of one
    };
    std::vector<std::uint8_t> out(8);
    ASSERT_TRUE(DecodePackBits(coded, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "abczzzz!");

    std::vector<std::uint8_t> shorter(6); // a run cut off by the end of the strip
    ASSERT_TRUE(DecodePackBits(coded, shorter));
    EXPECT_EQ(std::string(shorter.begin(), shorter.end()), "abczzz");

    std::vector<std::uint8_t> longer(9); // the data ends first
    EXPECT_FALSE(DecodePackBits(coded, longer));
}

// An LZW encoder for the old bit order: codes least significant bit first,
// widened only once a code of the next width can be emitted.
std::vector<std::uint8_t> EncodeOldLzw(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    int width = 9;
    auto put = [&](int code) {
        buffer |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    };
    std::map<std::string, int> table;
    for (int i = 0; i < 256; ++i) {
        table[std::string(1, static_cast<char>(i))] = i;
    }
    int next = 258;
    put(256);
    std::string current;
    for (char c : text) {
        if (table.count(current + c)) {
            current += c;
            continue;
        }
        put(table[current]);
        table[current + c] = next++;
        if (next > (1 << width) && width < 12) {
            ++width;
        }
        current = std::string(1, c);
    }
    put(table[current]);
    put(257);
    if (bits > 0) {
        out.push_back(static_cast<std::uint8_t>(buffer));
    }
    return out;
}

TEST(TiffLzw, OldBitOrderIsRead) {
    std::string text;
    std::uint32_t seed = 7;
    for (int i = 0; i < 6000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>('a' + (seed >> 16) % 8); // enough codes to widen to 11 bits
    }
    const auto coded = EncodeOldLzw(text);
    ASSERT_EQ(coded[0], 0); // what tells the old form apart
    ASSERT_EQ(coded[1] & 1, 1);
    std::vector<std::uint8_t> out(text.size());
    ASSERT_TRUE(DecodeTiffLzw(coded, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
}

TEST(TiffLzw, BrokenCodesFail) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> coded;
    };
    const Case cases[] = {
        {"empty", {}},
        {"clear then end", {0x80, 0x20, 0x20}},        // 256, 257
        {"code beyond the table", {0x80, 0x3F, 0xF0}}, // 256, then 511 as the first code
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out(4);
        EXPECT_FALSE(DecodeTiffLzw(c.coded, out)) << c.name;
    }
}

} // namespace
} // namespace quarvel::imaging
