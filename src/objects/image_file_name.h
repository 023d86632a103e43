#pragma once
// The file names of pictures and animators: variable references replaced
// when the name holds any, one leading "!" dropped, and whether a changed
// variable is one the name shows.

#include <string>
#include <string_view>

namespace quarvel::objects {

class ObjectHost;

// `file` as the object loads it.
std::string ResolveImageFile(ObjectHost& host, const std::string& file);
// True when `file` holds variable references.
bool HasVariables(std::string_view file);
// True when the upper-cased `file` contains `bracketedName` ("[IMG]").
bool FileNameShows(std::string_view file, std::string_view bracketedName);

} // namespace quarvel::objects
