#pragma once
// The page objects scripts drive by name: the one lookup every object
// command shares (`findObject`), and what the class commands ask of the
// object it finds. Texts are bytes in the publication's code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::engine {

// The items of a list or combo box, rows counted from 0. After every change
// the object writes its bound variable from its selection.
class ItemList {
public:
    virtual int itemCount() const = 0;
    virtual const std::string& item(int row) const = 0;
    // Before the item at `row` (a valid row). A list that holds as many
    // items as it can takes no more, here and in appendItem (false).
    virtual bool insertItem(int row, std::string_view text) = 0;
    // At the end, or at its sorted place when the list keeps its items
    // sorted.
    virtual bool appendItem(std::string_view text) = 0;
    virtual void removeItem(int row) = 0;
    virtual void removeAllItems() = 0;
    // Lists with multiple selection remove every selected item; the others
    // remove nothing.
    virtual void removeSelectedItems() = 0;
    virtual void changeItem(int row, std::string_view text) = 0;
    // The item at `from` goes to `to` (both valid rows).
    virtual void moveItem(int from, int to) = 0;
    // Sorts once, without regard to case; later items are not kept sorted.
    virtual void sortItems() = 0;

protected:
    ~ItemList() = default;
};

// The range of a track bar; the value is held within it.
class TrackBarRangeControl {
public:
    virtual void setTrackBarMinimum(std::int32_t minimum) = 0;
    virtual void setTrackBarMaximum(std::int32_t maximum) = 0;

protected:
    ~TrackBarRangeControl() = default;
};

// One page object found by name, as commands see it. Valid until the
// command that found it returns.
class PageObject {
public:
    // The items of a list or combo box; null for every other class.
    virtual ItemList* itemList() = 0;
    // The range of a track bar; null for every other class.
    virtual TrackBarRangeControl* trackBar() = 0;

protected:
    ~PageObject() = default;
};

class Objects {
public:
    // `FindObject`: the object named `name` (without regard to case) in the
    // custom windows, then on the current page, then on every other page in
    // index order (the master page included), descending into groups; the
    // first match wins. Null when no object has that name.
    virtual PageObject* findObject(std::string_view name) = 0;

protected:
    ~Objects() = default;
};

} // namespace quarvel::engine
