#pragma once
// Finding the page object a command names. Every object command (the
// general ones and every class family: lists, pictures, media, web, …)
// finds its object here, so the search order and the error for a missing
// object are the same everywhere:
//
//     void TimerStart(engine::CommandContext& c) {
//         if (auto* timer = FindObjectAs<engine::TimerObject>(c, c.P(1))) {
//             timer->start(...);
//         }
//     }
//
// A missing object sets [LastError] to the quoted name, "||" and "This
// object does not exist." and the script goes on; an object of another
// class gives nullptr without an error (the command does nothing).

#include "engine/services/objects.h"

#include <string_view>

namespace quarvel::engine {
struct CommandContext;
}

namespace quarvel::commands {

// The object named `name`; nullptr after reporting it missing.
engine::ScriptObject* FindObject(engine::CommandContext& c, std::string_view name);

// The object's class interface `T`; nullptr when it is missing (reported)
// or of another class (not reported).
template <typename T>
T* FindObjectAs(engine::CommandContext& c, std::string_view name) {
    engine::ScriptObject* object = FindObject(c, name);
    return object != nullptr ? dynamic_cast<T*>(object) : nullptr;
}

// Sets [LastError] for an object that does not exist.
void ReportMissingObject(engine::CommandContext& c, std::string_view name);

} // namespace quarvel::commands
