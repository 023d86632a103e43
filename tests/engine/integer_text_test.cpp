#include "engine/integer_text.h"

#include <gtest/gtest.h>

namespace quarvel::engine {
namespace {

TEST(ReadInteger, ReadsDecimalsAndTreatsEverythingElseAsZero) {
    struct Case {
        const char* text;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"42", 42},
        {" 4 2 ", 42}, // every blank goes, also inside
        {"-17", -17},
        {"+8", 8},
        {"- 5", -5}, // the blank between sign and digits is removed too
        {"", 0},
        {"   ", 0},
        {"12a", 0},
        {"1.5", 0},
        {"--3", 0},
        {"+-3", 0},
        {"-", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0}, // does not fit 32 bits
        {"99999999999999999999", 0},
        {"\t5", 0}, // only the blank is removed, not other spacing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadInteger(c.text), c.expected) << "text: \"" << c.text << '"';
    }
}

} // namespace
} // namespace quarvel::engine
