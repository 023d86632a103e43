/*
 * Checks the command table and the two functions that take a script line apart. A fixture fills a
 * fresh table with the built-in actions, so a test may add or remove plug-in groups without
 * disturbing the next one. The table tests cover codes, signatures, letter case and which group
 * wins when names clash. The last two tests feed raw lines straight to CommandWord and
 * SplitArguments and need no table.
 */
#include "engine/command_table.h"

#include <gtest/gtest.h>
#include <set>

namespace quarvel::engine {
namespace {

class BuiltInTable : public ::testing::Test {
protected:
    // The body runs after the members are built, so table is ready here although it is declared
    // below.
    BuiltInTable() { RegisterBuiltInActions(table); }
    CommandTable table;
};

TEST_F(BuiltInTable, CodesAreExactlyOneTo137AndNamesUnique) {
    const ActionGroupRec* group = table.BuiltInGroup();
    // ASSERT rather than EXPECT, because the pointer is dereferenced from the next line on.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name, "_QVK");
    std::set<std::int32_t> codes;
    std::set<std::string> names;
    for (const ActionRec& action : group->Actions) {
        codes.insert(action.Code);
        names.insert(action.Name);
    }
    // A set drops duplicates, so a smaller size means that two actions share a code. Names are
    // compared byte for byte here, letter case included.
    EXPECT_EQ(codes.size(), group->Actions.size());
    EXPECT_EQ(names.size(), group->Actions.size());
    // Distinct whole numbers with smallest 1, largest kLastBuiltIn and a count of kLastBuiltIn
    // leave no room for a gap, so these three checks together prove the full range.
    EXPECT_EQ(*codes.begin(), 1);
    EXPECT_EQ(*codes.rbegin(), code::kLastBuiltIn);
    EXPECT_EQ(static_cast<int>(codes.size()), code::kLastBuiltIn);
}

TEST_F(BuiltInTable, FindsCommandsInAnyLetterCaseWithTheirSignature) {
    struct Row {
        std::string_view word;
        std::int32_t code;
        // Must not exceed the length of types, which the loop below indexes up to this count.
        int count;
        std::vector<std::uint8_t> types;
    };
    const Row rows[] = {
        {"gotopage", 17, 1, {ptText}},
        {"MESSAGEBOX", 30, 4, {ptMessage, ptMessage, ptMessage, ptVarName}},
        {"PlayCartoonFile", 31, 8, {3, 3, 3, 3, 5, 3, 3, 1}},
        {"fileread", 13, 3, {ptDataFile, ptNumber, ptVarName}},
        {"If", 23, 3, {ptValue, ptText, ptValue}},
        {"loop", 123, 3, {ptNumber, ptNumber, ptVarName}},
        {"SetVar", 46, 2, {ptVarName, ptValue}},
        {"Return", 119, 0, {}},
        {"RunQuarvel", 137, 2, {ptText, ptText}},
    };
    for (const Row& row : rows) {
        auto found = table.FindAction(row.word);
        ASSERT_TRUE(found) << row.word;
        EXPECT_TRUE(found->isBuiltIn(row.code)) << row.word;
        EXPECT_EQ(found->Action->ParamCount, row.count) << row.word;
        for (int i = 0; i < row.count; ++i) {
            // type() numbers parameters from 1, the expected list from 0.
            EXPECT_EQ(found->Action->type(i + 1), row.types[i]) << row.word << " " << i;
        }
        // One past the last parameter must read as ptNone; for Return, with no parameters, that is
        // already type(1).
        EXPECT_EQ(found->Action->type(row.count + 1), ptNone) << row.word;
    }
    // The whole word has to match: a known name with a character added, or with a blank inside,
    // finds nothing.
    for (std::string_view missing : {"", "Else", "EndIf", "Goto Page", "SetVar2", "setvär"}) {
        EXPECT_FALSE(table.FindAction(missing)) << missing;
    }
}

TEST_F(BuiltInTable, PlugInsNeverHideEarlierGroups) {
    const std::uint8_t text[] = {ptText};
    ActionGroupRec& first = table.NewActionGroup("First", "first.so", nullptr, kPlugInGroup);
    // The reference to the first group is used and compared by address after this call, so adding
    // a group must not move those already there.
    ActionGroupRec& second = table.NewActionGroup("Second", "second.so", nullptr, kPlugInGroup);
    // Registered before its rival in the first group, so creation order and registration order
    // disagree. The blank does not count: once the first group is gone, SharedName finds this
    // action.
    table.RegisterAction(second, 1, "Shared Name", text, 1);
    table.RegisterAction(first, 2, "SharedName", text, 1);
    table.RegisterAction(second, 3, "SetVar", text, 1);
    // 23 is also the code of the built-in If, so the code alone cannot tell the two apart.
    table.RegisterAction(second, 23, "MyIf", text, 1);

    auto shared = table.FindAction("sharedname");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Group, &first) << "the group created first wins, whatever the order";
    EXPECT_EQ(shared->Action->Name, "SharedName");

    auto setVar = table.FindAction("SETVAR");
    ASSERT_TRUE(setVar);
    EXPECT_TRUE(setVar->isBuiltIn(code::SetVar));

    auto myIf = table.FindAction("MyIf");
    ASSERT_TRUE(myIf);
    EXPECT_FALSE(myIf->isBuiltIn(code::If)) << "a plug-in code is not the built-in If";

    EXPECT_EQ(table.FindGroupByName("FIRST"), &first);
    EXPECT_EQ(table.FindGroupByFileName("SECOND.SO"), &second);
    EXPECT_EQ(first.ActionCount(), 1);
    EXPECT_EQ(second.ActionCount(), 3);

    bool released = false;
    first.OnRemove = [&] { released = true; };
    table.RemoveGroup(first);
    EXPECT_TRUE(released);
    EXPECT_EQ(table.FindGroupByName("First"), nullptr);
    // Looked up anew, since the earlier result refers to the removed group.
    shared = table.FindAction("SharedName");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Action->Code, 1) << "the remaining group's command is found again";
}

TEST(CommandWord, CutsAtTheEarlierOfBlankAndQuoteWhenBothExist) {
    struct Row {
        std::string_view line, word;
    };
    // White space at both ends is trimmed. In the third row the blank at index 8 comes before the
    // quote at 9, so the cut falls at 8; in the SetVar row the quote at 6 comes before the blank
    // at 10.
    const Row rows[] = {
        {"GotoNextPage", "GotoNextPage"},
        {"  \tEndIf \r", "EndIf"},
        {"GotoPage \"Intro\"", "GotoPage"},
        {"GotoPage\"Intro\"", "GotoPage\"Intro\""}, // a quote but no blank: whole line
        {"GotoPage Intro", "GotoPage Intro"},       // a blank but no quote: whole line
        {"SetVar\"[a]\" \"1\"", "SetVar"},          // the quote comes first
        {".comment with \"quotes\"", ".comment"},
        {":Label", ":Label"},
        {"", ""},
        {"   ", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CommandWord(row.line), row.word) << row.line;
    }
}

TEST(SplitArguments, EveryQuoteTogglesAndTextOutsideIsIgnored) {
    struct Row {
        std::string_view line;
        std::vector<std::string> params;
        // True when the line ends inside an argument. The unfinished text is not counted: three
        // opened and two closed arguments give a count of 2.
        bool open;
    };
    // Quotes cannot be nested. In the fourth row the second quote closes the first argument, the
    // word quoted falls outside, and the third quote opens the next argument.
    const Row rows[] = {
        {"AlertBox \"Title\" \"Text\"", {"Title", "Text"}, false},
        {"SetVar \"[a]\"junk\"\"", {"[a]", ""}, false},
        {"Return", {}, false},
        {"AlertBox \"a \"quoted\" word\"", {"a ", " word"}, false},
        {"AlertBox \"open", {}, true},
        {"X \"1\" \"2\" \"3", {"1", "2"}, true},
        {"X \"  keep blanks  \"", {"  keep blanks  "}, false},
        // Ten arguments close the scan; the open quote after them is not seen.
        {R"(X "1""2""3""4""5""6""7""8""9""10""11")",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         false},
        {R"(X "1""2""3""4""5""6""7""8""9""10" ")",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         false},
    };
    // Shared by all rows on purpose, so that text left over from a longer line shows up in the
    // check of the unused slots.
    SplitResult result;
    for (const Row& row : rows) {
        SplitArguments(row.line, result);
        EXPECT_EQ(result.QuoteOpen, row.open) << row.line;
        ASSERT_EQ(result.Count, static_cast<int>(row.params.size())) << row.line;
        for (std::size_t i = 0; i < row.params.size(); ++i) {
            EXPECT_EQ(result.Param[i], row.params[i]) << row.line << " #" << i;
        }
        for (std::size_t i = row.params.size(); i < kMaxParams; ++i) {
            EXPECT_EQ(result.Param[i], "") << "stale text from an earlier line: " << row.line;
        }
    }
}

} // namespace
} // namespace quarvel::engine
