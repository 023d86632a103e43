#pragma once
// The few platform services the engine's text handling needs: letter case in
// the publication's code page, and the runtime's message and error texts.

#include <string>
#include <string_view>

namespace quarvel::engine {

// Upper-cases one byte to one byte in the publication's code page.
std::string UpperText(std::string_view text);
// Appends the upper-cased `text` to `out` (no temporary string).
void AppendUpperText(std::string& out, std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The runtime's message `id` (200 to 321).
std::string MessageText(int id);
// The text of a Windows error code from a file operation.
std::string ErrorCodeMessage(int code);

} // namespace quarvel::engine
