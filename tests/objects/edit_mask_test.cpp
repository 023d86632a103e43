// Input masks: parsing, typing, the stored value and completeness.
#include "objects/edit_mask.h"

#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

// Types `keys` into a fresh edit of `mask` from position 0: "\b" is
// Backspace, "\x7f" Delete, "\x01" Home; anything else is typed.
EditMask::Edit TypeKeys(const EditMask& mask, const QString& keys) {
    EditMask::Edit edit{mask.blankText()};
    for (const QChar c : keys) {
        if (c == u'\b') {
            mask.backspace(edit);
        } else if (c == u'\x7f') {
            mask.deleteForward(edit);
        } else if (c == u'\x01') {
            edit.cursor = 0;
        } else {
            mask.type(edit, c);
        }
    }
    return edit;
}

struct TypingCase {
    const char* mask;
    const char* keys;
    const char* editText; // what the field shows
    const char* value;    // what the variable receives
    bool complete;
};

class MaskTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(MaskTyping, ShowsStoresAndValidates) {
    const TypingCase& t = GetParam();
    const EditMask mask = EditMask::parse(QString::fromUtf8(t.mask));
    const EditMask::Edit edit = TypeKeys(mask, QString::fromUtf8(t.keys));
    EXPECT_EQ(edit.text, QString::fromUtf8(t.editText));
    EXPECT_EQ(mask.valueOf(edit.text), QString::fromUtf8(t.value));
    EXPECT_EQ(mask.isComplete(edit.text), t.complete);
    // What is stored shows again exactly as it was typed.
    EXPECT_EQ(mask.editTextFor(mask.valueOf(edit.text)), edit.text);
}

INSTANTIATE_TEST_SUITE_P(
    EditMask, MaskTyping,
    ::testing::Values(
        // "9" is an optional digit: two of three digits make a complete text.
        TypingCase{"!999;1;_", "12", "12_", "12 ", true},
        TypingCase{"999;0;_", "12", "12_", "12", true},
        // "0" is a required digit.
        TypingCase{"000;1;_", "12", "12_", "12 ", false},
        TypingCase{"000;1;_", "123", "123", "123", true},
        // Letters refuse digits; digits refuse letters; the key is dropped.
        TypingCase{"LL;1;_", "a1b", "ab", "ab", true},
        TypingCase{"00;1;_", "x1y2", "12", "12", true},
        // Literals are skipped over while typing and kept or left out.
        TypingCase{"(999) 000-0000;1;_", "0301234567", "(030) 123-4567", "(030) 123-4567", true},
        TypingCase{"(999) 000-0000;0;_", "0301234567", "(030) 123-4567", "0301234567", true},
        TypingCase{"(999) 000-0000;0;_", "03", "(03_) ___-____", "03", false},
        TypingCase{"(999) 000-0000;1;_", "03", "(03_) ___-____", "(03 )    -    ", false},
        // A typed literal jumps past optional positions to that literal.
        TypingCase{"99/99/0000;1;_", "1/5/2024", "1_/5_/2024", "1 /5 /2024", true},
        // ... but never past a required one.
        TypingCase{"00/00/0000;1;_", "1/5", "15/__/____", "15/  /    ", false},
        // Case directives; "<>" switches conversion off again.
        TypingCase{">LL<LL<>LL;1;_", "abCDeF", "ABcdeF", "ABcdeF", true},
        TypingCase{">CCC;0;_", "a1-", "A1-", "A1-", true},
        // "#" takes digits and signs, "A" letters and digits, "C" anything.
        TypingCase{"#99;1;_", "-42", "-42", "-42", true},
        TypingCase{"AAA;1;_", "a1!", "a1_", "a1 ", false},
        TypingCase{"CCC;1;_", "!@x", "!@x", "!@x", true},
        // Escaped mask characters are literals; "_" is a literal space.
        TypingCase{"\\A\\0_00;1;_", "12", "A0 12", "A0 12", true},
        TypingCase{"\\A\\0_00;0;_", "12", "A0 12", "12", true},
        // Unknown characters are literals.
        TypingCase{"x%9@9;1;_", "12", "x%1@2", "x%1@2", true},
        // Another blank character.
        TypingCase{"999;1;*", "1", "1**", "1  ", true},
        TypingCase{"999;0;*", "1", "1**", "1", true},
        // Without "!" blanks trail, with it they lead in the stored text.
        TypingCase{"!999;0;_", "\x01\x7f\x7f", "___", "", true},
        TypingCase{"999;0;_", "123\x01\x7f", "_23", " 23", true},
        TypingCase{"!999;0;_", "123\x01\x7f", "_23", "23", true},
        // Backspace blanks the position before the cursor, skipping literals.
        TypingCase{"00-00;1;_", "123\b\b", "1_-__", "1 -  ", false},
        // A space leaves an optional position empty.
        TypingCase{"999;0;_", "1 3", "1_3", "1 3", true},
        // The mask alone, with no fields.
        TypingCase{"00:00", "1230", "12:30", "12:30", true},
        // Typing past the end is refused.
        TypingCase{"00;1;_", "1234", "12", "12", true}));

TEST(EditMask, ParsesItsFields) {
    const EditMask plain = EditMask::parse("000");
    EXPECT_TRUE(plain.savesLiterals());
    EXPECT_EQ(plain.blank(), u'_');
    EXPECT_FALSE(plain.blanksLead());

    const EditMask full = EditMask::parse("!0\\;0;0;#");
    EXPECT_EQ(full.length(), 3); // the escaped ";" is a literal, not a separator
    EXPECT_FALSE(full.savesLiterals());
    EXPECT_EQ(full.blank(), u'#');
    EXPECT_TRUE(full.blanksLead());

    EXPECT_TRUE(EditMask::parse("").isEmpty());
    EXPECT_TRUE(EditMask::parse(";1;_").isEmpty());
    EXPECT_TRUE(EditMask::parse("><!").isEmpty());
    // A trailing escape has nothing to escape.
    EXPECT_EQ(EditMask::parse("00\\").length(), 2);
}

TEST(EditMask, ShowsStoredValues) {
    const EditMask phone = EditMask::parse("(999) 000-0000;1;_");
    // A stored value with the literals, one without them, one too long.
    EXPECT_EQ(phone.editTextFor("(030) 123-4567"), "(030) 123-4567");
    EXPECT_EQ(phone.editTextFor("0301234567"), "(030) 123-4567");
    EXPECT_EQ(phone.editTextFor("03012345678999"), "(030) 123-4567");
    // Characters that do not fit their position leave it empty.
    EXPECT_EQ(phone.editTextFor("abc"), "(___) ___-____");
    EXPECT_EQ(phone.editTextFor(""), "(___) ___-____");

    // Right-aligned stored text fills from the end.
    const EditMask right = EditMask::parse("!9999;0;_");
    EXPECT_EQ(right.editTextFor("12"), "__12");
    EXPECT_EQ(right.valueOf("__12"), "12");

    // Case directives apply to stored values too.
    EXPECT_EQ(EditMask::parse(">LLL").editTextFor("abc"), "ABC");
}

TEST(EditMask, SelectionIsClearedByTypingAndDeleting) {
    const EditMask mask = EditMask::parse("00-00;1;_");
    EditMask::Edit edit{"12-34", 0, 1, 3}; // "2-3" selected
    // A key that does not fit keeps the selection.
    EXPECT_FALSE(mask.type(edit, u'x'));
    EXPECT_EQ(edit.text, "12-34");
    EXPECT_TRUE(mask.type(edit, u'9'));
    EXPECT_EQ(edit.text, "19-_4");
    EXPECT_EQ(edit.cursor, 3);

    edit = {"12-34", 0, 0, 5};
    EXPECT_TRUE(mask.backspace(edit));
    EXPECT_EQ(edit.text, "__-__");
    EXPECT_EQ(edit.cursor, 0);
}

TEST(EditMask, InsertTakesWhatFitsAndSkipsLineBreaks) {
    const EditMask mask = EditMask::parse("000-000;1;_");
    EditMask::Edit edit{mask.blankText()};
    EXPECT_EQ(mask.insert(edit, "12\r\n3-4x56789"), 7);
    EXPECT_EQ(edit.text, "123-456");
    EXPECT_EQ(edit.cursor, 7);
}

TEST(EditMask, ConformKeepsLiteralsWhateverItIsGiven) {
    const EditMask mask = EditMask::parse("00/00");
    EXPECT_EQ(mask.conform("12345678"), "12/45");
    EXPECT_EQ(mask.conform("a"), "__/__");
    EXPECT_EQ(mask.conform(""), "__/__");
}

TEST(EditMask, HugeMasksAreCut) {
    const EditMask mask = EditMask::parse(QString(100000, u'9') + ";0;*");
    EXPECT_EQ(mask.length(), 4096);
    EXPECT_FALSE(mask.savesLiterals()); // the fields are still read
    EXPECT_EQ(mask.blank(), u'*');
}

} // namespace
} // namespace quarvel::objects
