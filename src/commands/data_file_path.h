#pragma once
// Where the file commands look for a file name: a bare name in the
// publication's folder; a name with folders but no drive below the root of
// the publication's drive (with or without a leading "\"); a name with a
// drive or a network share as it is. The current folder is never used.

#include "commands/file_command_environment.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quarvel::commands {

std::string ResolveDataFileName(const FileCommandEnvironment& env, std::string_view name);

// A Windows "path not found" (3) instead of "file not found" (2) when the
// folder that should hold `file` is missing, as a Windows program is told.
int ErrorForMissingFolder(const std::filesystem::path& file, int error);

} // namespace quarvel::commands
