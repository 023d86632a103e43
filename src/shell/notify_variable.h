#pragma once
// `NotifyVariable`: tells the objects of the current page, and of the master
// page when the current page shows it, that a variable changed, so that
// texts and captions showing it refresh. Floating windows join once they
// exist.

#include <string>
#include <string_view>

namespace quarvel::pages {
class TQVPageList;
}

namespace quarvel::shell {

// `bracketedName` in upper case with brackets ("[TIME]"); without a value
// the objects read the variable themselves.
void NotifyVariable(pages::TQVPageList& pages, std::string_view bracketedName,
                    const std::string* value = nullptr);

} // namespace quarvel::shell
