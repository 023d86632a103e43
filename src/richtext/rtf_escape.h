#pragma once
// Text written into RTF: "\", "{" and "}" each preceded by a backslash.

#include <string>
#include <string_view>

namespace quarvel::richtext {

void AppendRtfEscaped(std::string& out, std::string_view text);
void AppendRtfEscaped(std::string& out, char c);

} // namespace quarvel::richtext
