#pragma once
// `FindObject`: a page object by name, as the object commands look it up:
// the current page first, then every other page in index order (the master
// page included), each in creation order and descending into groups; names
// compare without regard to case and the first match wins.

#include <string_view>

namespace quarvel::objects {
class TQuarvelObj;
}

namespace quarvel::pages {

class TQVPageList;

struct FoundObject {
    objects::TQuarvelObj* object = nullptr; // null: no object has the name
    int page = -1;
};

FoundObject FindObject(const TQVPageList& pages, std::string_view name);

} // namespace quarvel::pages
