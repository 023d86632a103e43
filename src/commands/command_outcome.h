#pragma once
// What a command that fails without stopping scripts hands back to the
// engine: the effect on [LastError] and the value for its result variable.

#include <optional>
#include <string>

namespace quarvel::commands {

struct CommandOutcome {
    // nullopt leaves [LastError] as it is; an empty text clears it.
    std::optional<std::string> lastError;
    // The value for the result variable; nullopt stores nothing.
    std::optional<std::string> result;

    static CommandOutcome cleared() { return {std::string(), std::nullopt}; }
    static CommandOutcome failed(std::string text) { return {std::move(text), std::nullopt}; }
    static CommandOutcome unchanged() { return {}; }
};

} // namespace quarvel::commands
