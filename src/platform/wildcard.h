#pragma once
// File-name patterns as a Windows directory search reads them: "*" matches
// any run of characters, "?" exactly one (a double-byte character counts as
// one), letters match without regard to case, and "*.*" matches every name,
// also one without a dot.

#include <string_view>

namespace quarvel::platform {

bool HasWildcards(std::string_view pattern);
// `name` and `pattern` are bytes in the current code page.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

} // namespace quarvel::platform
