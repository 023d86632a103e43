/*
 * Checks the functions that turn the text of a value into an integer, a boolean, joined lines, a
 * bracketed variable name, a page effect or a palette. They are called directly with short texts
 * and keep no state between the calls shown. Unusable input does not throw here: it gives a
 * partial number, false, no value or a black palette entry, depending on the function.
 */
#include "pubdef/value_decoding.h"

#include <gtest/gtest.h>

namespace quarvel::pubdef {
namespace {

TEST(ValueDecoding, Integers) {
    struct Case {
        std::string_view text;
        std::int32_t value;
        bool complete;
    };
    // Reading stops at the first character that does not fit, and the digits so far are kept with
    // complete set to false. For "2147483648" the last 8 would overflow, which leaves 214748364.
    // Hex values may fill all 32 bits, so $FFFFFFFF is -1.
    const Case cases[] = {
        {"12", 12, true},
        {"  12", 12, true},
        {"+7", 7, true},
        {"-5", -5, true},
        {"12px", 12, false},
        {"-5px", 5, false}, // the sign counts only when the whole value decodes
        {"12 ", 12, false},
        {"$1F", 31, true},
        {"x1f", 31, true},
        {"X10", 16, true},
        {"0x10", 16, true},
        {"-$10", -16, true},
        {"$FFFFFFFF", -1, true},
        {"$80000005", static_cast<std::int32_t>(0x80000005u), true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", 214748364, false}, // the overflowing digit stops reading
        {"$123456789", 0x12345678, false},
        {"", 0, false},
        {"-", 0, false},
        {"$", 0, false},
        {"abc", 0, false},
        {"0", 0, true},
        {"0y", 0, false},
    };
    for (const Case& c : cases) {
        const DecodedInteger d = DecodeIntegerValue(c.text);
        EXPECT_EQ(d.value, c.value) << "'" << c.text << "'";
        EXPECT_EQ(d.complete, c.complete) << "'" << c.text << "'";
    }
}

// The whole text must be "yes" in some mix of case. Blanks are not trimmed, so "Yes " is false.
TEST(ValueDecoding, BooleansAreTrueOnlyForYes) {
    for (std::string_view yes : {"Yes", "yes", "YES", "yEs"}) {
        EXPECT_TRUE(DecodeBoolean(yes)) << yes;
    }
    for (std::string_view no : {"No", "True", "1", " Yes", "Yes ", "Y", ""}) {
        EXPECT_FALSE(DecodeBoolean(no)) << no;
    }
}

TEST(ValueDecoding, StoredLineBreaksBecomeCrLf) {
    EXPECT_EQ(JoinStoredLines("GotoPage Menu\xB6"
                              "Beep"),
              "GotoPage Menu\r\nBeep");
    // Two marks in a row give two line breaks; they are not merged.
    EXPECT_EQ(JoinStoredLines("\xB6\xB6"), "\r\n\r\n");
    EXPECT_EQ(JoinStoredLines("plain"), "plain");
}

TEST(ValueDecoding, VariableNamesGetBrackets) {
    struct Case {
        std::string_view in, out;
    };
    // Each side is looked at separately and only a missing bracket is added. A lone "[" already
    // has its opening one and becomes "[]".
    for (const Case& c : {Case{"Name", "[Name]"}, Case{"[Name]", "[Name]"}, Case{"[Name", "[Name]"},
                          Case{"Name]", "[Name]"}, Case{"[", "[]"}, Case{"]", "[]"}}) {
        EXPECT_EQ(BracketVariableName(c.in), c.out) << c.in;
    }
}

// The numbers 1 to 22 select a built-in effect, and text that is no number is passed on as a name.
// Index 0 has the name "None" in the list but is refused as a value.
TEST(ValueDecoding, PageEffects) {
    EXPECT_EQ(PageEffectFromValue("3"), "Slide Right");
    EXPECT_EQ(PageEffectFromValue("1"), "Dissolve");
    EXPECT_EQ(PageEffectFromValue("22"), "Transparent");
    EXPECT_EQ(PageEffectFromValue("23"), std::nullopt);
    EXPECT_EQ(PageEffectFromValue("0"), std::nullopt);
    EXPECT_EQ(PageEffectFromValue("-3"), std::nullopt);
    EXPECT_EQ(PageEffectFromValue("Ripple"), "Ripple");
    EXPECT_EQ(BuiltInEffectName(0), "None");
    EXPECT_EQ(BuiltInEffectName(23), "");
}

TEST(ValueDecoding, RangeRules) {
    EXPECT_EQ(EffectSpeedFromValue(0), 0);
    EXPECT_EQ(EffectSpeedFromValue(10), 10);
    EXPECT_EQ(EffectSpeedFromValue(11), std::nullopt);
    EXPECT_EQ(EffectSpeedFromValue(-1), std::nullopt);
    // The list is exact and not a range: 16777216 is accepted and 16777215, one less, is not.
    for (int accepted : {2, 16, 256, 32768, 65536, 16777216}) {
        EXPECT_TRUE(IsAcceptedScreenColors(accepted)) << accepted;
    }
    for (int refused : {0, 1, 24, 255, 16777215}) {
        EXPECT_FALSE(IsAcceptedScreenColors(refused)) << refused;
    }
}

TEST(ValueDecoding, PagePalette) {
    // Entry 0 red, entry 1 blue-green, entry 2 has no trailing blank.
    const PageColorTable table = DecodePagePalette("255 16776960 65280");
    // The lowest byte is red, then green, then blue: 255 is pure red, and 16776960, hex FFFF00,
    // has red 0 with green and blue 255. The third number, 65280, would be green, but an entry
    // counts only when a blank follows it, so it stays black.
    EXPECT_EQ(table[0], (PaletteEntry{255, 0, 0}));
    EXPECT_EQ(table[1], (PaletteEntry{0, 255, 255}));
    EXPECT_EQ(table[2], (PaletteEntry{0, 0, 0}));
    EXPECT_EQ(table[255], (PaletteEntry{0, 0, 0}));

    std::string full;
    for (int i = 0; i < 256; ++i) {
        // The blank after the last number matters as well, or entry 255 would stay black.
        full += std::to_string(i) + " ";
    }
    const PageColorTable ramp = DecodePagePalette(full);
    EXPECT_EQ(ramp[255], (PaletteEntry{255, 0, 0}));
    EXPECT_EQ(ramp[7], (PaletteEntry{7, 0, 0}));
}

} // namespace
} // namespace quarvel::pubdef
