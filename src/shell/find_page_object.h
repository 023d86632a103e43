#pragma once
// Finding a page object by name for the object commands: the current page
// first, then every page in index order (the master page included), each in
// creation order and descending into groups; names compared without regard
// to case. The first match wins.

#include <string_view>

namespace quarvel::objects {
class TQuarvelObj;
} // namespace quarvel::objects

namespace quarvel::pages {
class TQVPageList;
} // namespace quarvel::pages

namespace quarvel::shell {

objects::TQuarvelObj* FindPageObject(const pages::TQVPageList* pages, std::string_view name);

} // namespace quarvel::shell
