#pragma once
// The class interfaces of list and combo boxes and of track bars, as their
// commands reach them: a command finds the object (engine/services/
// objects.h) and asks for the interface with dynamic_cast
// (commands/object_lookup.h, FindObjectAs); an object of another class has
// none and the command does nothing. Texts are bytes in the code page.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::engine {

// The items of a list or combo box, rows counted from 0. After every change
// the object writes its bound variable from its selection.
class ListObject {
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
    ~ListObject() = default;
};

// The range of a track bar; the value is held within it.
class TrackBarObject {
public:
    virtual void setTrackBarMinimum(std::int32_t minimum) = 0;
    virtual void setTrackBarMaximum(std::int32_t maximum) = 0;

protected:
    ~TrackBarObject() = default;
};

} // namespace quarvel::engine
