// The values list and combo boxes write for their selection, and read back.
#include "objects/list_values.h"

#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

// Checks the two directions between selected rows and a variable's value: SelectionValue turns
// rows into text, RowForValue and RowsForValue turn text back into rows. Rows count from 0 while
// written positions count from 1, and texts match without regard to case. The read functions also
// take the current selection, so a choice that already fits the value can stay.
const std::vector<std::string> kItems{"Apple", "Berry", "Cherry"};
constexpr auto Text = ListVariableType::Text;
constexpr auto Index = ListVariableType::Index;

TEST(ListValues, SelectionWritesTextsOrPositionsJoinedByCr) {
    EXPECT_EQ(SelectionValue(kItems, std::vector<int>{}, Text), "");
    EXPECT_EQ(SelectionValue(kItems, std::vector<int>{1}, Text), "Berry");
    EXPECT_EQ(SelectionValue(kItems, std::vector<int>{1}, Index), "2");
    EXPECT_EQ(SelectionValue(kItems, std::vector<int>{0, 2}, Text), "Apple\rCherry");
    EXPECT_EQ(SelectionValue(kItems, std::vector<int>{0, 2}, Index), "1\r3");
    const std::vector<std::string> blankFirst{"", "B"};
    // The separator is written even after an empty first text; otherwise the value would look like
    // "B" alone.
    EXPECT_EQ(SelectionValue(blankFirst, std::vector<int>{0, 1}, Text), "\rB");
}

struct SingleCase {
    const char* value;
    ListVariableType type;
    int current;
    int expected;
};

class ListSingleValue : public ::testing::TestWithParam<SingleCase> {};

TEST_P(ListSingleValue, SelectsTheRowItNames) {
    const SingleCase& t = GetParam();
    EXPECT_EQ(RowForValue(kItems, t.value, t.type, t.current), t.expected);
}

// Bad positions give -1 even when a row is current, so they clear the choice. With three items,
// "0" and "4" lie just outside the range, and the last value exceeds a 32-bit int. Spaces round a
// number are ignored: " 3 " gives row 2.
INSTANTIATE_TEST_SUITE_P(
    ListValues, ListSingleValue,
    ::testing::Values(SingleCase{"cherry", Text, -1, 2}, SingleCase{"Nope", Text, 1, -1},
                      SingleCase{"", Text, 0, -1}, SingleCase{"2", Index, -1, 1},
                      SingleCase{" 3 ", Index, -1, 2}, SingleCase{"0", Index, 1, -1},
                      SingleCase{"4", Index, 1, -1}, SingleCase{"two", Index, 1, -1},
                      SingleCase{"99999999999", Index, 1, -1}));

TEST(ListValues, TheCurrentRowStaysWhenItShowsTheValue) {
    const std::vector<std::string> twins{"A", "B", "a"};
    // "A" and "a" both match. Row 2 is current and fits, so it stays; from row 1, which holds "B",
    // the first match, row 0, is taken.
    EXPECT_EQ(RowForValue(twins, "a", Text, 2), 2);
    EXPECT_EQ(RowForValue(twins, "a", Text, 1), 0);
}

struct MultiCase {
    const char* value;
    ListVariableType type;
    std::vector<int> expected;
};

class ListMultiValue : public ::testing::TestWithParam<MultiCase> {};

TEST_P(ListMultiValue, AcceptsEveryWrittenForm) {
    const MultiCase& t = GetParam();
    // Starts as true so that the check below proves the call wrote false. The current row 1 is in
    // none of the expected results.
    bool unchanged = true;
    EXPECT_EQ(RowsForValue(kItems, t.value, t.type, std::vector<int>{1}, &unchanged), t.expected);
    EXPECT_FALSE(unchanged);
}

// Unknown names and positions are skipped, a repeated item counts once, and the rows come back
// ascending: "3\r1" gives 0 and 2.
INSTANTIATE_TEST_SUITE_P(ListValues, ListMultiValue,
                         ::testing::Values(MultiCase{"cherry|apple", Text, {0, 2}},
                                           MultiCase{"Apple\rCherry", Text, {0, 2}},
                                           MultiCase{"Apple\r\nCherry", Text, {0, 2}},
                                           MultiCase{"Apple|Nope|Cherry|apple", Text, {0, 2}},
                                           MultiCase{"3\r1", Index, {0, 2}},
                                           MultiCase{"1|7|x", Index, {0}},
                                           MultiCase{"", Text, {}}));

TEST(ListValues, MultiSelectionThatAlreadySaysTheValueIsLeftAlone) {
    bool unchanged = false;
    // The stored text differs in case and separator from the "Apple\rCherry" that would be
    // written, yet names the same rows. The comparison is by meaning, not by characters.
    EXPECT_EQ(RowsForValue(kItems, "apple\r\ncherry", Text, std::vector<int>{0, 2}, &unchanged),
              (std::vector<int>{0, 2}));
    EXPECT_TRUE(unchanged);
}

} // namespace
} // namespace quarvel::objects
