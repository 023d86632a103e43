#pragma once
// RegistryRead and RegistryWrite: string and DWORD values under a root key
// named by the script. Registry errors other than a key that cannot be
// opened go to the message dialog instead of [LastError].

#include "commands/command_outcome.h"
#include "commands/file_command_environment.h"

#include <string_view>

namespace quarvel::commands {

// `path` is the key path and the value name in one ("Software\Game\Score").
CommandOutcome RegistryRead(FileCommandEnvironment& env, std::string_view root,
                            std::string_view path, std::string_view resultVariable);
CommandOutcome RegistryWrite(FileCommandEnvironment& env, std::string_view root,
                             std::string_view path, std::string_view value);

} // namespace quarvel::commands
