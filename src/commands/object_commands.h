#pragma once
// The general object commands: ShowObject, HideObject, EnableObject,
// DisableObject, MoveObject, SizeObject, ObjectToFront, ObjectToBack,
// FocusObject, RefreshObject, GetObjectInfo and GetObjectHandle. They find
// their object by name through commands/object_lookup.h and act on it
// through the host's objects service.

#include "engine/services/objects.h"

#include <optional>
#include <string_view>

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterObjectCommands(engine::CommandHandlers& handlers);

// GetObjectInfo's type names, any letter case; nullopt for others.
std::optional<engine::ObjectInfo> ObjectInfoFromName(std::string_view name);

} // namespace quarvel::commands
