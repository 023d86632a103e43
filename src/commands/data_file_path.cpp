/*
 * Turns a file name from a script into a full Windows-style name by text work alone, and sharpens
 * a not-found error by looking at the disk.
 */
#include "commands/data_file_path.h"

#include "platform/error_codes.h"
#include "platform/paths.h"

namespace quarvel::commands {

std::string ResolveDataFileName(const FileCommandEnvironment& env, std::string_view name) {
    if (!platform::DrivePart(name).empty()) {
        return std::string(name);
    }
    if (!platform::HasFolderPart(name)) {
        return platform::WithTrailingBackslash(env.publicationFolder) + std::string(name);
    }
    // Leading separators go because the join adds its own: with the publication on "Z:",
    // "\a\b.txt" and "a\b.txt" both give "Z:\a\b.txt".
    std::string_view rest = name;
    while (!rest.empty() && platform::IsPathSeparator(rest.front())) {
        rest.remove_prefix(1);
    }
    return platform::DrivePart(env.publicationFolder) + "\\" + std::string(rest);
}

int ErrorForMissingFolder(const std::filesystem::path& file, int error) {
    std::error_code ignored;
    if (error == platform::err::FileNotFound &&
        !std::filesystem::is_directory(file.parent_path(), ignored)) {
        return platform::err::PathNotFound;
    }
    return error;
}

} // namespace quarvel::commands
