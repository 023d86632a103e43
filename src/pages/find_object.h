#pragma once
// `FindObject`: the page object a script names. The custom windows come
// first (in their order), then the current page, then every other page in
// index order, the master page included; in each container the objects in
// creation order, looking into groups. Names are compared without regard
// to letter case; the first match wins.

#include <QWidget>
#include <span>
#include <string_view>

namespace quarvel::objects {
class TQuarvelObj;
}

namespace quarvel::pages {

class TQVPageList;

struct FoundObject {
    objects::TQuarvelObj* object = nullptr;
    // The page background (or the custom window's) the object was found in.
    QWidget* container = nullptr;
    // The page's index; -1 for an object in a custom window.
    int page = -1;

    explicit operator bool() const { return object != nullptr; }
};

// The first object named `name` among the objects of `container`, looking
// into groups; nullptr when none.
objects::TQuarvelObj* FindObjectIn(const QWidget& container, std::string_view name);

// `customBackgrounds`: the page backgrounds of the open custom windows, in
// their list order.
FoundObject FindObject(const TQVPageList& pages, std::span<QWidget* const> customBackgrounds,
                       std::string_view name);

} // namespace quarvel::pages
