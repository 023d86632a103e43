#pragma once
// How archive entry names compare: without regard to case, byte by byte.

#include <string>
#include <string_view>

namespace quarvel::container {

// The name with its letters folded to one case, as a lookup key.
std::string FoldedName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

} // namespace quarvel::container
