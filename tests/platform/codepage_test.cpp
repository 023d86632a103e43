#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <string>

using quarvel::platform::CodePage;
using quarvel::platform::CurrentCodePage;
using quarvel::platform::SetCurrentCodePage;

namespace {

struct Decoding {
    int codePage;
    std::string bytes;
    char16_t expected; // the one character the bytes stand for
};

TEST(CodePage, DecodesTheCharactersOfEachPage) {
    const Decoding cases[] = {
        {1252, "\x80", u'\u20AC'},    // euro sign
        {1252, "\x9F", u'\u0178'},    // Y with diaeresis
        {1252, "\x81", u'\u0081'},    // undefined: passed through
        {1250, "\x8A", u'\u0160'},    // S with caron
        {1251, "\xC0", u'\u0410'},    // Cyrillic A
        {1253, "\xC1", u'\u0391'},    // Greek Alpha
        {1254, "\xF0", u'\u011F'},    // g with breve
        {1255, "\xE0", u'\u05D0'},    // Hebrew alef
        {1256, "\xC7", u'\u0627'},    // Arabic alef
        {1257, "\xE0", u'\u0105'},    // a with ogonek
        {874, "\xA1", u'\u0E01'},     // Thai ko kai
        {932, "\x82\xA0", u'\u3042'}, // Hiragana a
        {932, "\xB1", u'\uFF71'},     // half-width katakana: one byte
        {936, "\xC4\xE3", u'\u4F60'}, {949, "\xB0\xA1", u'\uAC00'}, {950, "\xA4\xA4", u'\u4E2D'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const CodePage& page = CodePage::get(c.codePage);
        const QString text = page.toUnicode(c.bytes);
        ASSERT_EQ(text.size(), 1);
        EXPECT_EQ(text.at(0).unicode(), c.expected);
        EXPECT_EQ(page.fromUnicode(text), c.bytes);
    }
}

TEST(CodePage, EverySingleByteRoundTrips) {
    for (const int number : {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257}) {
        SCOPED_TRACE(number);
        const CodePage& page = CodePage::get(number);
        std::string all;
        for (int byte = 0; byte < 256; ++byte) {
            all.push_back(static_cast<char>(byte));
        }
        EXPECT_EQ(page.fromUnicode(page.toUnicode(all)), all);
        EXPECT_EQ(page.fromUtf8(page.toUtf8(all)), all);
    }
}

TEST(CodePage, CharactersOutsideThePageBecomeQuestionMarks) {
    const QString text = QString::fromUtf8("a\xD0\x96"        // Cyrillic Zhe
                                           "\xF0\x9F\x98\x80" // one emoji, two UTF-16 units
                                           "b");
    EXPECT_EQ(CodePage::get(1252).fromUnicode(text), "a??b");
    EXPECT_EQ(CodePage::get(1253).fromUnicode(text), "a??b");
    EXPECT_EQ(CodePage::get(950).fromUnicode(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                                               "b")),
              "a?b");
}

TEST(CodePage, BrokenDoubleByteTextDecodesWithoutLosingTheRest) {
    const CodePage& page = CodePage::get(932);
    // A lead byte at the end, and a lead byte followed by a byte no pair has.
    EXPECT_EQ(page.toUnicode("ab\x82"), QString::fromUtf8("ab\xEF\xBF\xBD"));
    const QString broken = page.toUnicode(std::string("\x82\x00z", 3));
    EXPECT_TRUE(broken.endsWith(u'z'));
    // A converter that takes all input before it reports the bad pair.
    EXPECT_FALSE(CodePage::get(949).toUnicode(std::string("\xE0\xF4\x00\xA2\xE8", 5)).isEmpty());
}

struct CaseMapping {
    int codePage;
    std::string text;
    std::string upper;
    std::string lower;
};

TEST(CodePage, CaseMappingKeepsEveryByteInPlace) {
    const CaseMapping cases[] = {
        // 1252: accented letters change, sharp s and micro sign do not.
        {1252,
         "Stra\xDF"
         "e \xE9\xFF \xB5",
         "STRA\xDF"
         "E \xC9\x9F \xB5",
         "stra\xDF"
         "e \xE9\xFF \xB5"},
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", "\xCF\xD0\xC8\xC2\xC5\xD2", "\xEF\xF0\xE8\xE2\xE5\xF2"},
        {1250,
         "\xB3\xF3"
         "d\xBF",
         "\xA3\xD3"
         "D\xAF",
         "\xB3\xF3"
         "d\xBF"},
        {1253, "\xE1\xC2", "\xC1\xC2", "\xE1\xE2"},
        // 932: the second byte of a pair (0x61 is also "a") never changes.
        {932,
         "a\x83\x61"
         "b",
         "A\x83\x61"
         "B",
         "a\x83\x61"
         "b"},
        {950, "\xA4\x61x", "\xA4\x61X", "\xA4\x61x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const CodePage& page = CodePage::get(c.codePage);
        EXPECT_EQ(page.upper(c.text), c.upper);
        EXPECT_EQ(page.lower(c.text), c.lower);
        EXPECT_TRUE(page.equalsNoCase(c.upper, c.lower));
    }
}

TEST(CodePage, ComparesWithoutRegardToCase) {
    const CodePage& page = CodePage::get(1252);
    EXPECT_TRUE(page.equalsNoCase("Intro", "INTRO"));
    EXPECT_FALSE(page.equalsNoCase("Intro", "Intro "));
    EXPECT_EQ(page.compareNoCase("apple", "BANANA"), -1);
    EXPECT_EQ(page.compareNoCase("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_EQ(page.compareNoCase("b", "A"), 1);
    EXPECT_EQ(page.compareNoCase("\xE9", "z"), 1); // bytes above 127 sort after ASCII
}

TEST(CodePage, CurrentPageFollowsTheOptionAndCharsets) {
    EXPECT_EQ(CurrentCodePage().number(), 1252);
    EXPECT_TRUE(SetCurrentCodePage(1251));
    EXPECT_EQ(CurrentCodePage().number(), 1251);
    EXPECT_FALSE(SetCurrentCodePage(437));
    EXPECT_FALSE(SetCurrentCodePage(0));
    EXPECT_EQ(CurrentCodePage().number(), 1251);
    EXPECT_EQ(CodePage::forCharset(1).number(), 1251); // DEFAULT_CHARSET
    EXPECT_EQ(CodePage::forCharset(128).number(), 932);
    EXPECT_EQ(CodePage::forCharset(238).number(), 1250);
    EXPECT_EQ(CodePage::get(65001).number(), 1252); // unsupported numbers fall back
    EXPECT_TRUE(SetCurrentCodePage(1252));
}

TEST(CodePage, KnowsTheLeadBytesOfDoubleBytePages) {
    const CodePage& japanese = CodePage::get(932);
    EXPECT_TRUE(japanese.isDoubleByte());
    EXPECT_TRUE(japanese.isLeadByte(0x81));
    EXPECT_TRUE(japanese.isLeadByte(0xE0));
    EXPECT_FALSE(japanese.isLeadByte(0xA1)); // half-width katakana
    EXPECT_FALSE(japanese.isLeadByte('\\'));
    EXPECT_FALSE(CodePage::get(1252).isLeadByte(0x81));
}

} // namespace
