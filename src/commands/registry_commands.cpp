/*
 * Reads and writes single registry values for scripts. Both commands split the path into key and
 * value name, map the root's name and use the environment's registry or, without one, the default.
 * Results and errors travel back in the returned outcome, while some failures are also shown
 * through the environment's callback. Numbers cross as signed decimal text, and a write looks at
 * the existing value first to decide the type to store.
 */
#include "commands/registry_commands.h"

#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/registry.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace quarvel::commands {
namespace {

using platform::RootKey;

// The root a script names. Only these full names select a root of their
// own; any other text (also a short form such as "HKLM") is the current
// user's root, as scripts have always found it.
RootKey RootFromScript(std::string_view name) {
    const struct {
        std::string_view name;
        RootKey root;
    } kRoots[] = {
        {"HKEY_CLASSES_ROOT", RootKey::ClassesRoot},
        {"HKEY_LOCAL_MACHINE", RootKey::LocalMachine},
        {"HKEY_USERS", RootKey::Users},
        {"HKEY_CURRENT_CONFIG", RootKey::CurrentConfig},
        {"HKEY_PERFORMANCE_DATA", RootKey::PerformanceData},
        {"HKEY_DYN_DATA", RootKey::DynData},
    };
    for (const auto& entry : kRoots) {
        if (platform::CurrentCodePage().equalsNoCase(name, entry.name)) {
            return entry.root;
        }
    }
    return RootKey::CurrentUser;
}

platform::Registry& RegistryOf(FileCommandEnvironment& env) {
    return env.registry != nullptr ? *env.registry : platform::DefaultRegistry();
}

struct KeyAndValue {
    std::string key;
    std::string value;
};

// The key is the path up to and including its last "\" or ":", the value
// name the rest.
KeyAndValue SplitPath(std::string_view path) {
    // "Software\App\Size" gives the key "Software\App\" and the name "Size"; a path ending in a
    // backslash gives an empty name.
    const std::size_t after = platform::AfterLastDelimiter(path, "\\:");
    return {std::string(path.substr(0, after)), std::string(path.substr(after))};
}

// A signed 32-bit decimal integer, leading blanks allowed.
std::optional<std::int32_t> ParseInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // std::from_chars accepts a minus sign but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // Parsed in 64 bits so that the range can be tested afterwards: 2147483648 parses but is
    // refused as too large for 32 bits.
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

// These codes are answered with the invalid key message in the outcome; other write errors are
// shown to the user instead.
bool KeyCannotBeOpened(int error) {
    return error == platform::err::FileNotFound || error == platform::err::AccessDenied ||
           error == platform::err::InvalidParameter;
}

CommandOutcome InvalidKey() {
    return CommandOutcome::failed(platform::Message(platform::msg::InvalidRegistryKey));
}

void ShowError(FileCommandEnvironment& env, std::string_view text) {
    // The callback is optional; without one the text is dropped.
    if (env.showError) {
        env.showError(text);
    }
}

} // namespace

CommandOutcome RegistryRead(FileCommandEnvironment& env, std::string_view root,
                            std::string_view path, std::string_view resultVariable) {
    // The variable's name is only tested here; the value itself goes back in the outcome.
    if (path.empty() || resultVariable.empty()) {
        return CommandOutcome::unchanged();
    }
    const auto [key, name] = SplitPath(path);
    const auto read = RegistryOf(env).read(RootFromScript(root), key, name);
    if (read.error != 0) {
        return InvalidKey();
    }
    // A value that does not exist is no error: the result is simply empty text.
    if (!read.value) {
        return {std::string(), std::string()};
    }
    if (read.value->isDword()) {
        // The cast to signed makes 0xFFFFFFFF read as "-1", and writing "-1" back to that value
        // stores the same bits.
        return {std::string(), std::to_string(static_cast<std::int32_t>(read.value->dwordValue()))};
    }
    if (read.value->isString()) {
        return {std::string(), read.value->data};
    }
    // Types other than dword and string are not converted; the user is told.
    ShowError(env, "Invalid data type for '" + name + "'");
    return CommandOutcome::cleared();
}

CommandOutcome RegistryWrite(FileCommandEnvironment& env, std::string_view root,
                             std::string_view path, std::string_view value) {
    if (path.empty() || value.empty()) {
        return CommandOutcome::unchanged();
    }
    const auto [key, name] = SplitPath(path);
    const RootKey rootKey = RootFromScript(root);
    platform::Registry& registry = RegistryOf(env);
    // Only an existing dword keeps its type, and only if the new text is a number: "5" over a
    // dword stays a dword, while "5" under a new name, or "abc" over a dword, is stored as text.
    const auto existing = registry.read(rootKey, key, name);
    const auto number = ParseInteger(value);
    const platform::RegistryValue stored =
        existing.value && existing.value->isDword() && number
            ? platform::RegistryValue::dword(static_cast<std::uint32_t>(*number))
            : platform::RegistryValue::text(std::string(value));
    const int error = registry.write(rootKey, key, name, stored);
    if (error == 0) {
        return CommandOutcome::cleared();
    }
    if (KeyCannotBeOpened(error)) {
        return InvalidKey();
    }
    ShowError(env, platform::ErrorCodeText(error));
    return CommandOutcome::cleared();
}

} // namespace quarvel::commands
