// List and combo boxes: items from their text, the reader's choice and the
// variable both ways, multiple selection, the item commands and find.
#include "input_test_support.h"
#include "objects/combo_box.h"
#include "objects/edit_field.h"
#include "objects/list_box.h"
#include "objects/tab_order.h"
#include "objects/track_bar.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

using testing::InputPage;

// The reader clicks row `row` (with `modifiers` for multiple selection).
void ClickRow(TQuarvelListBox* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QListView* view = list->ListBox();
    // visualRect answers in viewport coordinates, which is why both events go to the viewport and
    // not to the view itself.
    const QPoint at = view->visualRect(list->model().index(row)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &press);
    // A release carries the buttons still held after it, hence NoButton where the press had
    // LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::sendEvent(view->viewport(), &release);
    QApplication::processEvents();
}

// The selection model promises no row order, and after a Ctrl click it may follow the clicks, so
// the rows are sorted to compare with a plain ascending list.
std::vector<int> Selected(TQuarvelListBox* list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list->ListBox()->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST(ListBox, ItemsComeFromTheTextWithItsVariables) {
    InputPage p;
    p.host.values["[FRUIT]"] = "Fig";
    // The literal is split before "Cherry" because C is a hex digit: written in one piece, the
    // escape \xB6 would swallow it. The split before "[fruit]" is not needed, as a bracket ends
    // the escape.
    auto* list = p.make<TQuarvelListBox>(ObjectType::ListBox, {"NAME=L", "VARNAME=V",
                                                               "TEXT=Apple\xB6[fruit]\xB6"
                                                               "Cherry"});
    // Written straight into the map, so no object is told of it. The selection of row 2 below can
    // therefore only come from the start message, matching "cherry" to "Cherry" without regard to
    // case.
    p.host.values["[V]"] = "cherry";
    p.start();
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"Apple", "Fig", "Cherry"}));
    EXPECT_EQ(Selected(list), (std::vector<int>{2})); // the variable's value, shown at start
    // A change of a variable the text names rebuilds the items.
    p.host.setVar("fruit", "Grape");
    // The rebuild must not lose the choice: [V] still holds "cherry", so row 2 is selected again,
    // and no action runs for it.
    EXPECT_EQ(list->Items()[1], "Grape");
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    EXPECT_TRUE(p.sink.calls.empty());
}

TEST(ListBox, SortedItemsAndTheItemHeightOfTheFont) {
    InputPage p;
    auto* list =
        p.make<TQuarvelListBox>(ObjectType::ListBox, {"NAME=L", "SORTED=Yes", "FONTSIZE=20",
                                                      "TEXT=b\xB6"
                                                      "C\xB6"
                                                      "a"});
    p.start();
    // The order ignores case: a plain byte compare would put "C" ahead of "a" and "b".
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(list->ListBox()->sizeHintForRow(0), QFontMetrics(list->itemFont()).height());
    // Adding to a sorted list puts the item in its place; inserting at a
    // position does not.
    list->appendItem("B2");
    list->insertItem(0, "z");
    // "B2" lands between "b" and "C" by the same caseless order, while "z" stays at position 0
    // although that leaves the list unsorted.
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"z", "a", "b", "B2", "C"}));
}

TEST(ListBox, TheReadersChoiceWritesTheVariableThenRunsTheAction) {
    InputPage p;
    auto* list =
        p.make<TQuarvelListBox>(ObjectType::ListBox, {"NAME=L", "VARNAME=V", "W=100", "H=80",
                                                      "TEXT=A\xB6"
                                                      "B\xB6"
                                                      "C"});
    // VARTYPE=1 makes the variable hold the item's position counted from 1, so clicking row 1
    // writes "2" where the first list writes the text "B".
    auto* byIndex = p.make<TQuarvelListBox>(
        ObjectType::ListBox, {"NAME=I", "VARNAME=I", "VARTYPE=1", "X=150", "W=100", "H=80",
                              "TEXT=A\xB6"
                              "B"});
    p.start();
    ClickRow(list, 1);
    ClickRow(byIndex, 1);
    EXPECT_EQ(p.host.values["[V]"], "B");
    EXPECT_EQ(p.host.values["[I]"], "2");
    // The sink reads the variable at the moment the action runs. "change L B" therefore proves
    // that the write came first; the other order would record an empty value.
    EXPECT_EQ(p.sink.calls, (std::vector<std::string>{"change L B", "change I 2"}));

    // A script's value selects without the action; one naming nothing clears.
    p.sink.calls.clear();
    p.host.setVar("V", "c");
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    p.host.setVar("V", "nothing");
    EXPECT_TRUE(Selected(list).empty());
    // "x" is no number, so a list bound by position has no row to show and drops its selection
    // instead of keeping the old one.
    p.host.setVar("I", "x");
    EXPECT_TRUE(Selected(byIndex).empty());
    EXPECT_TRUE(p.sink.calls.empty());
}

TEST(ListBox, MultipleSelectionJoinsByCrAndReadsEveryForm) {
    InputPage p;
    auto* list = p.make<TQuarvelListBox>(ObjectType::ListBox,
                                         {"NAME=L", "VARNAME=V", "MULTISELECT=Yes", "W=100", "H=80",
                                          "TEXT=A\xB6"
                                          "B\xB6"
                                          "C"});
    p.start();
    ClickRow(list, 0);
    // Without Ctrl this click would replace the selection of row 0 instead of adding row 2 to it.
    ClickRow(list, 2, Qt::ControlModifier);
    EXPECT_EQ(p.host.values["[V]"], "A\rC");
    p.host.setVar("V", "b");
    EXPECT_EQ(Selected(list), (std::vector<int>{1}));
    p.host.setVar("V", "c|a");
    // The order of the names in the value does not matter: "c|a" selects the same rows as "a|c".
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
    // CR LF counts as one separator, so no empty item is looked up between "B" and "C".
    p.host.setVar("V", "B\r\nC");
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));

    // "SELECTED" removes the selection; the variable follows.
    list->removeSelectedItems();
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(p.host.values["[V]"], "");
}

// The list is bound by position, so the variable can go stale when items move even though the
// chosen text stays the same. The steps follow "c" through insert, sort, move and removal.
TEST(ListBox, CommandsKeepTheVariableInStepWithTheSelection) {
    InputPage p;
    auto* list = p.make<TQuarvelListBox>(ObjectType::ListBox,
                                         {"NAME=L", "VARNAME=V", "VARTYPE=1", "W=100", "H=80",
                                          "TEXT=b\xB6"
                                          "c\xB6"
                                          "a"});
    p.start();
    ClickRow(list, 1); // "c", the second
    EXPECT_EQ(p.host.values["[V]"], "2");
    list->insertItem(0, "d");
    // The items are now d, b, c, a: "c" went from row 1 to row 2, written as 3.
    EXPECT_EQ(p.host.values["[V]"], "3"); // "c" moved down
    list->sortItems();
    EXPECT_EQ(list->Items(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(p.host.values["[V]"], "3"); // still "c"
    list->moveItem(2, 0);
    EXPECT_EQ(Selected(list), (std::vector<int>{0}));
    // Moving row 2 to the front gives c, a, b, d, and the selection travels with the item, so the
    // position becomes 1.
    EXPECT_EQ(p.host.values["[V]"], "1");
    list->removeItem(0);
    // Removing the chosen item leaves nothing selected; the neighbour that slides into row 0 does
    // not inherit the choice.
    EXPECT_EQ(p.host.values["[V]"], "");
    list->changeItem(0, "A");
    EXPECT_EQ(list->Items()[0], "A");
    list->removeAllItems();
    EXPECT_EQ(list->itemCount(), 0);
}

TEST(ListBox, AFullListTakesNoMore) {
    InputPage p;
    auto* list = p.make<TQuarvelListBox>(ObjectType::ListBox, {"NAME=L"});
    p.start();
    std::vector<std::string> many(kMaxListItems, "x");
    // The list is filled through its model in one call, up to the limit, so that the next item is
    // the first to be refused.
    list->model().setItems(std::move(many));
    EXPECT_FALSE(list->appendItem("one more"));
    EXPECT_FALSE(list->insertItem(0, "one more"));
    EXPECT_EQ(list->itemCount(), kMaxListItems);
}

TEST(ListBox, FindGoesFromItemToItem) {
    InputPage p;
    auto* list = p.make<TQuarvelListBox>(ObjectType::ListBox, {"NAME=L", "TEXT=apple\xB6"
                                                                         "pear\xB6"
                                                                         "pineapple"});
    p.start();
    // The second argument is the position to search after, so -1 begins at the first item. The
    // match ignores case and may lie inside an item: after row 0, "APPLE" is found in "pineapple"
    // at row 2.
    EXPECT_EQ(list->findText("APPLE", -1)->position, 0);
    EXPECT_EQ(list->findText("APPLE", 0)->position, 2);
    // The search ends at the last item and does not wrap round to row 0.
    EXPECT_FALSE(list->findText("APPLE", 2));
    // The match shown: its item selected, its row the place to flash.
    const QRect row = list->showMatch(2);
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    EXPECT_EQ(row.height(), list->itemHeight());
    EXPECT_TRUE(list->rect().contains(row));
}

TEST(ComboBox, PickingWritesTheVariableAndTheObjectFollowsTheBoxHeight) {
    InputPage p;
    auto* combo =
        p.make<TQuarvelComboBox>(ObjectType::ComboBox, {"NAME=C", "VARNAME=C", "VARTYPE=1", "W=120",
                                                        "H=90", "TEXT=One\xB6Two\xB6Three"});
    p.start();
    // The object's height is the inner box plus its line at top and bottom, not the 90 given by H.
    EXPECT_EQ(combo->height(), combo->ComboBox()->height() + 2 * combo->LineWidth());
    EXPECT_EQ(combo->ChosenRow(), -1);
    // QComboBox sends activated for a user's choice only, not when a program sets the index, so
    // emitting it stands for a pick. Row 1 is written as position 2.
    emit combo->ComboBox()->activated(1); // the reader picks the second item
    QApplication::processEvents();
    EXPECT_EQ(p.host.values["[C]"], "2");
    EXPECT_EQ(p.sink.calls, (std::vector<std::string>{"change C 2"}));

    p.sink.calls.clear();
    p.host.setVar("C", "3");
    EXPECT_EQ(combo->ChosenRow(), 2);
    p.host.setVar("C", "");
    EXPECT_EQ(combo->ChosenRow(), -1);
    EXPECT_TRUE(p.sink.calls.empty());

    // A find match shown selects the item.
    p.host.setVar("C", "");
    const auto match = combo->findText("THR", -1);
    // Stops the test here on a miss, before the result is dereferenced below.
    ASSERT_TRUE(match);
    EXPECT_EQ(match->position, 2);
    combo->showMatch(match->position);
    EXPECT_EQ(combo->ChosenRow(), 2);
}

TEST(ComboBox, NothingPickedWritesEmpty) {
    InputPage p;
    auto* combo = p.make<TQuarvelComboBox>(ObjectType::ComboBox,
                                           {"NAME=C", "VARNAME=C", "VARTYPE=1", "TEXT=One\xB6Two"});
    p.start();
    // Put into the map without a broadcast, so the combo still has no row chosen while its
    // variable holds text.
    p.host.values["[C]"] = "stale";
    combo->changeItem(0, "Uno");
    // Changing an item writes the variable again. With no row chosen the result must be empty;
    // adding 1 to row -1 would give "0".
    EXPECT_EQ(p.host.values["[C]"], "");
}

} // namespace
} // namespace quarvel::objects

namespace quarvel::objects {
namespace {

TEST(InputObjects, TakeTheirPlaceInTheTabOrderAndHandTheFocusInside) {
    InputPage p;
    auto* list = p.make<TQuarvelListBox>(ObjectType::ListBox, {"NAME=L", "TABORDER=2"});
    auto* edit = p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=E", "TABORDER=1"});
    auto* combo = p.make<TQuarvelComboBox>(ObjectType::ComboBox, {"NAME=C", "TABORDER=3"});
    p.make<TQuarvelTrackBar>(ObjectType::TrackBar, {"NAME=T", "TABORDER=0"});
    auto* outside = p.make<TQuarvelEditField>(ObjectType::EditField, {"NAME=O", "X=2000"});
    p.start();
    // The sequence follows TABORDER, not the order of creation. The track bar is absent despite
    // its TABORDER=0, and so is the field at X=2000, far beyond the page's width of 400.
    EXPECT_EQ(TabOrderSequence(&p.page), (std::vector<TQuarvelObj*>{edit, list, combo}));
    list->setFocus(Qt::TabFocusReason);
    // The object passes the focus on to its inner view, which is the widget that handles the keys.
    EXPECT_TRUE(list->ListBox()->hasFocus());
    // Off the visible page a field is no tab stop, yet a click still focuses it.
    EXPECT_EQ(outside->LineEdit()->focusPolicy(), Qt::ClickFocus);
}

} // namespace
} // namespace quarvel::objects
