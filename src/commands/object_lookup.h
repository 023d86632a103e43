#pragma once
// The lookup every object command starts with: the object of that name, or
// the error every object command gives when there is none (a double quote,
// the name, a double quote, "||" and "This object does not exist.", set
// with SetLastError, so the script goes on).

#include <string_view>

namespace quarvel::engine {
struct CommandContext;
class PageObject;
} // namespace quarvel::engine

namespace quarvel::commands {

engine::PageObject* FindObjectOrReport(const engine::CommandContext& c, std::string_view name);

} // namespace quarvel::commands
