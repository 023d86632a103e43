#include "commands/object_commands.h"

#include "commands/object_lookup.h"
#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/script_runner.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <array>
#include <charconv>
#include <string>

namespace quarvel::commands {
namespace {

using engine::CommandContext;
using engine::ObjectInfo;

inline constexpr int kNotAnObjectInfoType = 252;

constexpr std::array<std::string_view, 12> kInfoNames = {
    "Visible",  "Enabled",      "Left",           "Top",        "Width",       "Height",
    "FileName", "SelectedText", "CursorPosition", "ImageWidth", "ImageHeight", "MediaLength"};

// Y and the height must be whole decimal numbers; X and the width follow
// the integer reading rule (blanks removed, 0 when not a number).
std::optional<int> StrictInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A third argument that is not a whole number leaves the object as it is;
// the script goes on with the reason in [LastError].
std::optional<int> ThirdArgument(CommandContext& c) {
    std::optional<int> value = StrictInteger(c.P(3));
    if (!value) {
        c.SetLastError("'" + c.P(3) + "' is not a valid integer value");
    }
    return value;
}

void Shown(CommandContext& c, bool shown) {
    if (engine::ScriptObject* object = FindObject(c, c.P(1))) {
        c.host().objects().setObjectShown(*object, shown, c.P(2), engine::ReadInteger(c.P(3)));
    }
}

void Enabled(CommandContext& c, bool enabled) {
    if (engine::ScriptObject* object = FindObject(c, c.P(1))) {
        c.host().objects().setObjectEnabled(*object, enabled);
    }
}

// MoveObject "name" "x" "y".
void MoveObject(CommandContext& c) {
    engine::ScriptObject* object = FindObject(c, c.P(1));
    if (object == nullptr) {
        return;
    }
    if (const std::optional<int> y = ThirdArgument(c)) {
        c.host().objects().moveObject(*object, engine::ReadInteger(c.P(2)), *y);
    }
}

// SizeObject "name" "width" "height".
void SizeObject(CommandContext& c) {
    engine::ScriptObject* object = FindObject(c, c.P(1));
    if (object == nullptr) {
        return;
    }
    if (const std::optional<int> height = ThirdArgument(c)) {
        c.host().objects().sizeObject(*object, engine::ReadInteger(c.P(2)), *height);
    }
}

template <void (engine::Objects::*Act)(engine::ScriptObject&)>
void OnObject(CommandContext& c) {
    if (engine::ScriptObject* object = FindObject(c, c.P(1))) {
        (c.host().objects().*Act)(*object);
    }
}

// GetObjectInfo "name" "type" "[result]": the type is checked before the
// object is looked up, and the result is written, empty, after either
// error.
void GetObjectInfo(CommandContext& c) {
    const std::optional<ObjectInfo> info = ObjectInfoFromName(c.P(2));
    if (!info) {
        c.SetLastError(c.P(2) + "||" + platform::Message(kNotAnObjectInfoType));
        c.SetResult(3, "");
        return;
    }
    engine::ScriptObject* object = FindObject(c, c.P(1));
    c.SetResult(3, object != nullptr ? c.host().objects().objectInfo(*object, *info) : "");
}

// GetObjectHandle "name" "[result]": the variable stays as it was when the
// object does not exist.
void GetObjectHandle(CommandContext& c) {
    if (engine::ScriptObject* object = FindObject(c, c.P(1))) {
        c.SetResult(2, std::to_string(c.host().objects().objectHandle(*object)));
    }
}

} // namespace

std::optional<ObjectInfo> ObjectInfoFromName(std::string_view name) {
    for (std::size_t i = 0; i < kInfoNames.size(); ++i) {
        if (platform::CurrentCodePage().equalsNoCase(name, kInfoNames[i])) {
            return static_cast<ObjectInfo>(i + 1);
        }
    }
    return std::nullopt;
}

void RegisterObjectCommands(engine::CommandHandlers& handlers) {
    namespace code = engine::code;
    handlers.Set(code::ShowObject, [](CommandContext& c) { Shown(c, true); });
    handlers.Set(code::HideObject, [](CommandContext& c) { Shown(c, false); });
    handlers.Set(code::EnableObject, [](CommandContext& c) { Enabled(c, true); });
    handlers.Set(code::DisableObject, [](CommandContext& c) { Enabled(c, false); });
    handlers.Set(code::MoveObject, &MoveObject);
    handlers.Set(code::SizeObject, &SizeObject);
    handlers.Set(code::ObjectToFront, &OnObject<&engine::Objects::objectToFront>);
    handlers.Set(code::ObjectToBack, &OnObject<&engine::Objects::objectToBack>);
    handlers.Set(code::FocusObject, &OnObject<&engine::Objects::focusObject>);
    handlers.Set(code::RefreshObject, &OnObject<&engine::Objects::refreshObject>);
    handlers.Set(code::GetObjectInfo, &GetObjectInfo);
    handlers.Set(code::GetObjectHandle, &GetObjectHandle);
}

} // namespace quarvel::commands
