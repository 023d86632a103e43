// The list and track-bar commands: their argument rules, results and errors,
// run as script lines against the fake host's objects.
#include "commands/input_object_commands.h"
#include "engine/script_runner.h"
#include "engine/services/input_objects.h"
#include "engine/variables.h"
#include "fake_host.h"

#include <gtest/gtest.h>

namespace quarvel::commands {
namespace {

// A list with a selection, recording what commands do to it.
struct FakeList final : engine::ScriptObject, engine::ListObject {
    // Rows count from 0 here, while script positions count from 1: position "2" is items[1].
    std::vector<std::string> items;
    // Holds either nothing or one flag per item; insertItem and removeItem shift the flags along
    // with the items.
    std::vector<bool> selected; // multiple selection when not empty
    // Large enough that the limit matters only in the test that lowers it.
    int capacity = 1 << 20;
    int sorts = 0;

    int objectTypeNumber() const override { return 10; }
    int itemCount() const override { return static_cast<int>(items.size()); }
    const std::string& item(int row) const override { return items.at(row); }
    // A full list is refused before anything changes. Otherwise row may run from 0 to itemCount(),
    // the upper end meaning append; beyond that the iterator arithmetic is undefined.
    bool insertItem(int row, std::string_view text) override {
        if (itemCount() >= capacity) {
            return false;
        }
        items.insert(items.begin() + row, std::string(text));
        if (!selected.empty()) {
            selected.insert(selected.begin() + row, false);
        }
        return true;
    }
    // Goes through insertItem so that the capacity check and the selection flags apply here too.
    bool appendItem(std::string_view text) override { return insertItem(itemCount(), text); }
    // The row must exist: there is no range check, and erasing at end() is undefined.
    void removeItem(int row) override {
        items.erase(items.begin() + row);
        if (!selected.empty()) {
            selected.erase(selected.begin() + row);
        }
    }
    void removeAllItems() override {
        items.clear();
        selected.clear();
    }
    void removeSelectedItems() override {
        // Runs from the last row down so that a removal does not shift rows still to be visited.
        // With no flags at all the loop ends at once and nothing is deleted; the same test guards
        // selected[row].
        for (int row = itemCount() - 1; row >= 0 && !selected.empty(); --row) {
            if (selected[row]) {
                removeItem(row);
            }
        }
    }
    void changeItem(int row, std::string_view text) override { items.at(row) = text; }
    // The text is copied out first because erasing would invalidate a reference to it. The target
    // counts in the list after the erase: moving 0 to 2 in Apple, Berry, Cherry first leaves
    // Berry, Cherry and then puts Apple at the end.
    void moveItem(int from, int to) override {
        std::string moved = items.at(from);
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, moved);
    }
    // Only counts the call; the items keep their order.
    void sortItems() override { ++sorts; }
};

// A track bar recording its limits: 'n' minimum, 'x' maximum.
struct FakeTrackBar final : engine::ScriptObject, engine::TrackBarObject {
    // One entry per call in call order, so a limit set twice shows up twice.
    std::vector<std::pair<char, std::int32_t>> limits;
    int objectTypeNumber() const override { return 16; }
    void setTrackBarMinimum(std::int32_t v) override { limits.emplace_back('n', v); }
    void setTrackBarMaximum(std::int32_t v) override { limits.emplace_back('x', v); }
};

// Each test gets a fresh three-item list and a track bar, drives them with script lines through
// run, and then looks at the objects themselves or at variables through var. The members are built
// in order, since variables needs host and engine needs both.
struct InputObjectCommands : ::testing::Test {
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
    FakeList fruits;
    FakeTrackBar track;

    InputObjectCommands() {
        RegisterInputObjectCommands(engine.Handlers());
        variables.setShowErrors(false);
        fruits.items = {"Apple", "Berry", "Cherry"};
        // The host is given plain pointers; the fixture owns both objects, and they must outlive
        // every run.
        host.classObjects.emplace_back("L", &fruits);
        host.classObjects.emplace_back("T", &track);
        host.objectList.emplace_back("B", 3); // a button: no list, no range
    }
    FakeList& list() { return fruits; }
    void run(const std::string& script) { engine.RunActionScript(script, false, false, -1, {}); }
    std::string var(const char* name) { return variables.GetVariable(name); }
};

// The object name matches in either case and blanks around a number are ignored. "all" puts a bar
// after each item, the last one included, while position 4 of three items yields an empty text.
TEST_F(InputObjectCommands, GetItemByPositionAllOrNothing) {
    run("ListBoxGetItem \"l\" \"2\" \"[a]\"\r\n"
        "ListBoxGetItem \"L\" \"all\" \"[b]\"\r\n"
        "ListBoxGetItem \"L\" \"4\" \"[c]\"\r\n"
        "ListBoxGetItem \"L\" \" 3 \" \"[d]\"");
    EXPECT_EQ(var("a"), "Berry");
    EXPECT_EQ(var("b"), "Apple|Berry|Cherry|");
    EXPECT_EQ(var("c"), "");
    EXPECT_EQ(var("d"), "Cherry");
}

TEST_F(InputObjectCommands, MissingObjectsAreReportedAndResultsKept) {
    variables.SetVariable("n", "5");
    run("ListBoxSize \"Nope\" \"[n]\"");
    EXPECT_EQ(var("n"), "5");
    EXPECT_EQ(var("LastError"), "\"Nope\"||This object does not exist.");

    // An object of another class: nothing happens and no error is set.
    variables.SetVariable("LastError", "");
    // All three objects exist but are of the wrong class: B and T offer no list, and L has no
    // limits.
    run("ListBoxSize \"B\" \"[n]\"\r\nTrackBarSetMin \"L\" \"3\"\r\nListBoxSort \"T\"");
    EXPECT_EQ(var("n"), "5");
    EXPECT_EQ(var("LastError"), "");
    EXPECT_EQ(list().sorts, 0);
}

// Fig goes before Berry and makes four items. Zero and Far have positions outside the list and are
// appended as rows 4 and 5, and ALL appends the long text as row 6, seven items in total.
TEST_F(InputObjectCommands, AddInsertsBeforeAValidPositionElseAppends) {
    const std::string longText(300, 'x');
    run("ListBoxAddItem \"L\" \"2\" \"Fig\"\r\n"
        "ListBoxAddItem \"L\" \"0\" \"Zero\"\r\n"
        "ListBoxAddItem \"L\" \"99\" \"Far\"\r\n"
        "ListBoxAddItem \"L\" \"ALL\" \"" +
        longText + "\"");
    // Stops the test here if the count is wrong, because the indexing below is unchecked.
    ASSERT_EQ(list().items.size(), 7u);
    EXPECT_EQ(list().items[1], "Fig");
    EXPECT_EQ(list().items[4], "Zero");
    EXPECT_EQ(list().items[5], "Far");
    EXPECT_EQ(list().items[6], std::string(255, 'x')); // cut on adding

    run("ListBoxChangeItem \"L\" \"1\" \"" + longText +
        "\"\r\nListBoxChangeItem \"L\" \"9\" \"x\"");
    EXPECT_EQ(list().items[0], longText); // not cut on changing
    // Position 9 is outside the list: unlike adding, changing does not fall back to appending.
    EXPECT_EQ(list().items.size(), 7u);
}

// The first line takes the insert path and the second, with its empty position, the append path; a
// full list must refuse both.
TEST_F(InputObjectCommands, FullListsTakeNoMore) {
    list().capacity = 3;
    run("ListBoxAddItem \"L\" \"1\" \"A\"\r\nListBoxAddItem \"L\" \"\" \"B\"");
    EXPECT_EQ(list().items.size(), 3u);
}

TEST_F(InputObjectCommands, DeleteByPositionAllOrSelected) {
    // Without selection flags SELECTED deletes nothing, so the "2" after it still means Berry.
    run("ListBoxDeleteItem \"L\" \"SELECTED\"\r\nListBoxDeleteItem \"L\" \"2\"");
    EXPECT_EQ(list().items, (std::vector<std::string>{"Apple", "Cherry"}));
    // Two flags for the two items left; only Apple's is set.
    list().selected = {true, false};
    run("ListBoxDeleteItem \"L\" \"selected\"");
    EXPECT_EQ(list().items, (std::vector<std::string>{"Cherry"}));
    run("ListBoxDeleteItem \"L\" \"All\"");
    EXPECT_TRUE(list().items.empty());
}

// The second number is the position the item has after the move, so "1" to "3" puts Apple last.
// Positions 4 and 0 lie outside the list, and "2" to "2" is no move; all three leave the order
// alone.
TEST_F(InputObjectCommands, MoveNeedsTwoDifferentValidPositions) {
    run("ListBoxMoveItem \"L\" \"1\" \"3\"");
    EXPECT_EQ(list().items, (std::vector<std::string>{"Berry", "Cherry", "Apple"}));
    run("ListBoxMoveItem \"L\" \"1\" \"4\"\r\nListBoxMoveItem \"L\" \"0\" \"1\"\r\n"
        "ListBoxMoveItem \"L\" \"2\" \"2\"");
    EXPECT_EQ(list().items, (std::vector<std::string>{"Berry", "Cherry", "Apple"}));
}

// Finding compares the whole text without regard to case, so "Cherr" does not match Cherry. The
// result is a position from 1, which leaves 0 free to mean not found.
TEST_F(InputObjectCommands, SizeFindAndSort) {
    run("ListBoxSize \"L\" \"[n]\"\r\n"
        "ListBoxFindItem \"L\" \"cherry\" \"[f]\"\r\n"
        "ListBoxFindItem \"L\" \"Cherr\" \"[g]\"\r\n"
        "ListBoxSort \"L\"");
    EXPECT_EQ(var("n"), "3");
    EXPECT_EQ(var("f"), "3");
    EXPECT_EQ(var("g"), "0");
    EXPECT_EQ(list().sorts, 1);
}

// Text that is no number, and a number beyond the 32-bit maximum of 2147483647, both count as 0.
// The limit is still set rather than the line being skipped.
TEST_F(InputObjectCommands, TrackBarLimitsReadWholeNumbers) {
    run("TrackBarSetMin \"T\" \"-20\"\r\nTrackBarSetMax \"T\" \"abc\"\r\n"
        "TrackBarSetMax \"T\" \"99999999999\"");
    EXPECT_EQ(track.limits,
              (std::vector<std::pair<char, std::int32_t>>{{'n', -20}, {'x', 0}, {'x', 0}}));
}

} // namespace
} // namespace quarvel::commands
