#pragma once
// A Windows command line split into its arguments the way Windows programs
// split theirs: blanks separate, double quotes group (a doubled quote inside
// a quoted part is one quote), 2n backslashes before a quote give n and
// start or end quoting, 2n+1 give n and a literal quote, other backslashes
// stay.

#include <string>
#include <string_view>
#include <vector>

namespace quarvel::platform {

std::vector<std::string> SplitWindowsCommandLine(std::string_view line);

} // namespace quarvel::platform
