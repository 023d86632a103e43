#pragma once
// The integer reading of commands and system variables: every blank is
// removed, then the rest must be a decimal integer with an optional sign
// that fits 32 bits; anything else reads as 0.

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarvel::engine {

std::int32_t ReadInteger(std::string_view text);
// The same reading, telling a text that is not a whole number (nullopt)
// from a written 0.
std::optional<std::int32_t> ParseInteger(std::string_view text);

} // namespace quarvel::engine
