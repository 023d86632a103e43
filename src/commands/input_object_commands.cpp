#include "commands/input_object_commands.h"

#include "commands/object_lookup.h"
#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "engine/services/input_objects.h"
#include "platform/codepage.h"

#include <string>

namespace quarvel::commands {
namespace {

// ListBoxAddItem keeps this much of the text (ListBoxChangeItem all of it).
constexpr std::size_t kAddedItemLength = 255;

// The list or combo box named by argument 1; null when there is none (the
// missing object reported) or the object is of another class.
engine::ListObject* ListNamedBy(engine::CommandContext& c) {
    return FindObjectAs<engine::ListObject>(c, c.P(1));
}

// An item argument: its 0-based row when it names an item (1 … count,
// read as a whole number), else -1.
int RowOf(const engine::ListObject& list, std::string_view argument) {
    const std::int64_t n = engine::ReadInteger(argument);
    return n >= 1 && n <= list.itemCount() ? static_cast<int>(n - 1) : -1;
}

bool Is(std::string_view argument, std::string_view word) {
    return platform::CurrentCodePage().equalsNoCase(argument, word);
}

// ListBoxGetItem "name", item, [variable]: the item; "ALL": every item,
// each followed by "|"; anything else: empty.
void ListBoxGetItem(engine::CommandContext& c) {
    const engine::ListObject* list = ListNamedBy(c);
    if (list == nullptr) {
        return;
    }
    std::string value;
    if (const int row = RowOf(*list, c.P(2)); row >= 0) {
        value = list->item(row);
    } else if (Is(c.P(2), "ALL")) {
        for (int i = 0; i < list->itemCount(); ++i) {
            value += list->item(i);
            value += '|';
        }
    }
    c.SetResult(3, value);
}

// ListBoxAddItem "name", position, "text": before the item at that
// position, else at the end.
void ListBoxAddItem(engine::CommandContext& c) {
    engine::ListObject* list = ListNamedBy(c);
    if (list == nullptr) {
        return;
    }
    const std::string_view text = std::string_view(c.P(3)).substr(0, kAddedItemLength);
    if (const int row = RowOf(*list, c.P(2)); row >= 0) {
        list->insertItem(row, text);
    } else {
        list->appendItem(text);
    }
}

// ListBoxDeleteItem "name", item: that item, "ALL" every item, "SELECTED"
// the selected ones of a multiple-selection list.
void ListBoxDeleteItem(engine::CommandContext& c) {
    engine::ListObject* list = ListNamedBy(c);
    if (list == nullptr) {
        return;
    }
    if (const int row = RowOf(*list, c.P(2)); row >= 0) {
        list->removeItem(row);
    } else if (Is(c.P(2), "ALL")) {
        list->removeAllItems();
    } else if (Is(c.P(2), "SELECTED")) {
        list->removeSelectedItems();
    }
}

// ListBoxChangeItem "name", item, "text": only an existing item changes.
void ListBoxChangeItem(engine::CommandContext& c) {
    engine::ListObject* list = ListNamedBy(c);
    if (list == nullptr) {
        return;
    }
    if (const int row = RowOf(*list, c.P(2)); row >= 0) {
        list->changeItem(row, c.P(3));
    }
}

// ListBoxMoveItem "name", from, to: both must name items, and differ.
void ListBoxMoveItem(engine::CommandContext& c) {
    engine::ListObject* list = ListNamedBy(c);
    if (list == nullptr) {
        return;
    }
    const int from = RowOf(*list, c.P(2));
    const int to = RowOf(*list, c.P(3));
    if (from >= 0 && to >= 0 && from != to) {
        list->moveItem(from, to);
    }
}

// ListBoxSize "name", [variable]: the number of items.
void ListBoxSize(engine::CommandContext& c) {
    if (const engine::ListObject* list = ListNamedBy(c)) {
        c.SetResult(2, std::to_string(list->itemCount()));
    }
}

// ListBoxFindItem "name", "text", [variable]: the position of the first
// item equal to the text without regard to case, 0 when none is.
void ListBoxFindItem(engine::CommandContext& c) {
    const engine::ListObject* list = ListNamedBy(c);
    if (list == nullptr) {
        return;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const std::string& text = c.P(2);
    int found = 0;
    for (int i = 0; i < list->itemCount() && found == 0; ++i) {
        const std::string& item = list->item(i);
        if (item.size() == text.size() && codePage.equalsNoCase(item, text)) {
            found = i + 1;
        }
    }
    c.SetResult(3, std::to_string(found));
}

void ListBoxSort(engine::CommandContext& c) {
    if (engine::ListObject* list = ListNamedBy(c)) {
        list->sortItems();
    }
}

// TrackBarSetMin "name", value and TrackBarSetMax "name", value.
engine::TrackBarObject* TrackBarNamedBy(engine::CommandContext& c) {
    return FindObjectAs<engine::TrackBarObject>(c, c.P(1));
}

void TrackBarSetMin(engine::CommandContext& c) {
    if (engine::TrackBarObject* track = TrackBarNamedBy(c)) {
        track->setTrackBarMinimum(engine::ReadInteger(c.P(2)));
    }
}

void TrackBarSetMax(engine::CommandContext& c) {
    if (engine::TrackBarObject* track = TrackBarNamedBy(c)) {
        track->setTrackBarMaximum(engine::ReadInteger(c.P(2)));
    }
}

} // namespace

void RegisterInputObjectCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::ListBoxGetItem, &ListBoxGetItem);
    handlers.Set(engine::code::ListBoxAddItem, &ListBoxAddItem);
    handlers.Set(engine::code::ListBoxMoveItem, &ListBoxMoveItem);
    handlers.Set(engine::code::ListBoxDeleteItem, &ListBoxDeleteItem);
    handlers.Set(engine::code::ListBoxChangeItem, &ListBoxChangeItem);
    handlers.Set(engine::code::ListBoxSize, &ListBoxSize);
    handlers.Set(engine::code::ListBoxFindItem, &ListBoxFindItem);
    handlers.Set(engine::code::ListBoxSort, &ListBoxSort);
    handlers.Set(engine::code::TrackBarSetMin, &TrackBarSetMin);
    handlers.Set(engine::code::TrackBarSetMax, &TrackBarSetMax);
}

} // namespace quarvel::commands
