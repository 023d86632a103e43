// Hooks the store-wide variable commands (SaveVariables, LoadVariables,
// ClearVariables, DeleteArray) into the command handlers.

#include "engine/script_runner.h"
#include "engine/variable_commands.h"

namespace quarvel::engine {

void RegisterVariableCommands(CommandHandlers& handlers) {
    handlers.Set(code::SaveVariables,
                 [](CommandContext& c) { SaveVariables(c.variables(), c.P(1)); });
    handlers.Set(code::LoadVariables,
                 [](CommandContext& c) { LoadVariables(c.variables(), c.P(1)); });
    handlers.Set(code::ClearVariables, [](CommandContext& c) { ClearVariables(c.variables()); });
    handlers.Set(code::DeleteArray,
                 [](CommandContext& c) { DeleteArray(c.variables(), c.P(1), c.P(2)); });
}

} // namespace quarvel::engine
