#include "commands/find_commands.h"

#include "engine/host.h"
#include "engine/script_runner.h"

namespace quarvel::commands {
namespace {

// Find "scope": the form for the user to type the text.
void Find(engine::CommandContext& c) {
    c.host().dialogs().openFind(c.P(1));
}

// FindFirst "text", "scope".
void FindFirst(engine::CommandContext& c) {
    c.host().dialogs().findFirst(c.P(1), c.P(2));
}

void FindNext(engine::CommandContext& c) {
    c.host().dialogs().findNext();
}

} // namespace

void RegisterFindCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::Find, &Find);
    handlers.Set(engine::code::FindFirst, &FindFirst);
    handlers.Set(engine::code::FindNext, &FindNext);
}

} // namespace quarvel::commands
