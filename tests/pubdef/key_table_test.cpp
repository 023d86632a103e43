/*
 * Checks the table that describes the keys of a publication file. One test walks the whole table
 * and looks its entries up by text and by number, and another compares chosen entries field by
 * field. The remaining tests cover texts that must not match and the language keys, whose numbers,
 * names and string indexes have to stay in step. The lookups take the key text with its "=",
 * except for markers, which have none.
 */
#include "pubdef/key_table.h"
#include "pubdef/language_strings.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace quarvel::pubdef {
namespace {

TEST(KeyTable, EveryKeyHasOneNumberAndIsFoundInAnyCase) {
    // Inserting a number that is already in the set returns false in second, which is how a number
    // used twice is found.
    std::set<int> numbers;
    for (const KeyInfo& info : AllKeys()) {
        EXPECT_TRUE(numbers.insert(static_cast<int>(info.number)).second)
            << "number used twice: " << info.key;
        std::string lower(info.key);
        for (char& c : lower) {
            // tolower is undefined for negative values, and a plain char can be negative, hence
            // the cast to unsigned char first.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Addresses are compared, not contents: both lookups must return this very entry. If two
        // entries shared a key text, at least one of them would fail here.
        EXPECT_EQ(FindKey(lower), &info) << info.key;
        EXPECT_EQ(FindKey(info.number), &info) << info.key;
        // Markers are written without "=", every other key with it.
        EXPECT_EQ(info.key.ends_with('='), info.type != ValueType::Marker) << info.key;
    }
}

TEST(KeyTable, SelectedEntries) {
    struct Case {
        std::string_view key;
        Key number;
        ValueType type;
        ValueForm form;
        KeyScope scope;
        std::string_view defaultValue;
    };
    // Defaults are kept as text, also for integers and booleans, so "640" and "Yes" are compared
    // as strings. An integer key may have an empty default, as KEY= does.
    const Case cases[] = {
        {"TITLE=", Key::Title, ValueType::Text, ValueForm::Plain, KeyScope::Publication, ""},
        {"ScreenWidth=", Key::ScreenWidth, ValueType::Integer, ValueForm::Plain,
         KeyScope::Publication, "640"},
        {"SHOWERRORS=", Key::ShowErrors, ValueType::Boolean, ValueForm::Plain,
         KeyScope::Publication, "Yes"},
        {"SHAPETRANSCOLOR=", Key::ShapeTransColor, ValueType::Integer, ValueForm::Plain,
         KeyScope::Publication, "536870912"},
        {"RETURNACTION=", Key::ReturnAction, ValueType::Text, ValueForm::Lines,
         KeyScope::Publication, ""},
        {"CUSTOMFONTNAME=", Key::CustomFontName, ValueType::Text, ValueForm::Plain,
         KeyScope::Publication, "MS Sans Serif"},
        {"EXTRACTOP=", Key::ExtractOp, ValueType::Integer, ValueForm::Plain, KeyScope::Publication,
         "132"},
        {"MasterPage", Key::MasterPage, ValueType::Marker, ValueForm::Plain, KeyScope::Page, ""},
        {"PAGECOLOR=", Key::PageColor, ValueType::Integer, ValueForm::Plain, KeyScope::Page,
         "16777215"},
        {"PAGEGRADIENTDIR=", Key::PageGradientDir, ValueType::Integer, ValueForm::Plain,
         KeyScope::Page, "1"},
        {"PGENTERACTION=", Key::PgEnterAction, ValueType::Text, ValueForm::Lines, KeyScope::Page,
         ""},
        {"EFFECTSPEED=", Key::EffectSpeed, ValueType::Integer, ValueForm::Plain, KeyScope::Page,
         "5"},
        {"GroupEnd", Key::GroupEnd, ValueType::Marker, ValueForm::Plain, KeyScope::Object, ""},
        {"VARNAME=", Key::VarName, ValueType::Text, ValueForm::Variable, KeyScope::Object, ""},
        {"UPIMAGE=", Key::UpImage, ValueType::Text, ValueForm::File, KeyScope::Object, ""},
        {"KEY=", Key::HotKey, ValueType::Integer, ValueForm::Plain, KeyScope::Object, ""},
        {"Y2=", Key::Y2, ValueType::Integer, ValueForm::Plain, KeyScope::Object, ""},
        {"VALIGN=", Key::VAlign, ValueType::Integer, ValueForm::Plain, KeyScope::Ignored, ""},
        {"QUARVELVER=", Key::QuarvelVer, ValueType::Text, ValueForm::Plain, KeyScope::Ignored, ""},
    };
    for (const Case& c : cases) {
        const KeyInfo* info = FindKey(c.key);
        // An ASSERT, because the lines below read through the pointer.
        ASSERT_NE(info, nullptr) << c.key;
        EXPECT_EQ(info->number, c.number) << c.key;
        EXPECT_EQ(info->type, c.type) << c.key;
        EXPECT_EQ(info->form, c.form) << c.key;
        EXPECT_EQ(info->scope, c.scope) << c.key;
        EXPECT_EQ(info->defaultValue, c.defaultValue) << c.key;
    }
}

// The whole text must match. "TITLE" lacks its "=", "MASTERPAGE=" puts one on a marker, and
// "TITL=" and "L_SELECTALLX=" are one letter short or long.
TEST(KeyTable, UnknownAndMisshapenKeysAreNotFound) {
    for (std::string_view key :
         {"", "=", "TITLE", "MASTERPAGE=", "TITLE==", "TITL=", "L_OK", "L_SELECTALLX=", "X"}) {
        EXPECT_EQ(FindKey(key), nullptr) << key;
    }
}

// Three things must agree: the position in kLanguageStringNames, the key number and the index from
// LanguageIndex. The key at position 34, for example, has number 834 and index 34. A name inserted
// in the middle would move the numbers after it.
TEST(KeyTable, LanguageKeysRunFrom800InOrder) {
    for (int i = 0; i < kLanguageStringCount; ++i) {
        // The joined string lives only until the end of this statement. The result may be kept,
        // since it points at the table entry and not into the text searched for.
        const KeyInfo* info = FindKey(std::string(kLanguageStringNames[i]) + "=");
        ASSERT_NE(info, nullptr) << kLanguageStringNames[i];
        EXPECT_EQ(static_cast<int>(info->number), 800 + i);
        EXPECT_EQ(info->scope, KeyScope::Language);
        EXPECT_EQ(LanguageIndex(info->number), i);
    }
    // The loop would still pass if names and table were reordered together, so these fixed numbers
    // pin the order. The last check ties the constant L_PWORDMSG to its key.
    EXPECT_EQ(static_cast<int>(FindKey("L_OK=")->number), 800);
    EXPECT_EQ(static_cast<int>(FindKey("l_selectall=")->number), 834);
    EXPECT_EQ(static_cast<int>(FindKey("L_PWORDMSG=")->number), 800 + L_PWORDMSG);
}

} // namespace
} // namespace quarvel::pubdef
