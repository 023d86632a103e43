/*
 * Checks wildcard matching against tables of patterns and names, then under a double-byte code
 * page, then for speed. The result depends on the current code page, which is shared by the whole
 * process, so a test that changes it has to set it back.
 */
#include "platform/codepage.h"
#include "platform/wildcard.h"

#include <gtest/gtest.h>
#include <string>

using namespace quarvel::platform;

namespace {

TEST(Wildcard, MatchesAsADirectorySearch) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.txt", "Scores.TXT", true},
        {"*.txt", "Scores.txt.bak", false},
        {"*.*", "README", true}, // also names without a dot
        {"*", "", true},
        {"s?ores.*", "scores.dat", true},
        {"s?ores.*", "sores.dat", false}, // "?" is exactly one character
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"data", "DATA", true},
        {"data", "data1", false},
        {"\xC9t\xE9*", "\xE9T\xC9.txt", true}, // accented letters without case
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
    }
    EXPECT_TRUE(HasWildcards("a*"));
    EXPECT_TRUE(HasWildcards("a?"));
    EXPECT_FALSE(HasWildcards("a.b"));
}

TEST(Wildcard, DoubleByteCharactersCountAsOne) {
    ASSERT_TRUE(SetCurrentCodePage(932));
    EXPECT_TRUE(MatchesWildcard("?.txt", "\x95\x5C.txt"));
    EXPECT_FALSE(MatchesWildcard("??.txt", "\x95\x5C.txt"));
    SetCurrentCodePage(1252);
}

TEST(Wildcard, LongPatternsStayFast) {
    // Many stars against a long near-miss: backtracking must not explode.
    const std::string pattern = std::string(200, '*') + "b";
    // No "b" occurs in the name, so every way to share it among the 200 stars fails.
    const std::string name(5000, 'a');
    EXPECT_FALSE(MatchesWildcard(pattern, name));
}

} // namespace
