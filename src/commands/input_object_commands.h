#pragma once
// The commands of list boxes, combo boxes and track bars: ListBoxGetItem,
// ListBoxAddItem, ListBoxMoveItem, ListBoxDeleteItem, ListBoxChangeItem,
// ListBoxSize, ListBoxFindItem, ListBoxSort, TrackBarSetMin and
// TrackBarSetMax. They find the object through the host's objects service
// and reach it through its class interface (engine/services/
// input_objects.h); given an object of another class they do nothing.

namespace quarvel::engine {
class CommandHandlers;
}

namespace quarvel::commands {

void RegisterInputObjectCommands(engine::CommandHandlers& handlers);

} // namespace quarvel::commands
