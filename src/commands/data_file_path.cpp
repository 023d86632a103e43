#include "commands/data_file_path.h"

#include "platform/paths.h"

namespace quarvel::commands {

std::string ResolveDataFileName(const FileCommandEnvironment& env, std::string_view name) {
    if (!platform::DrivePart(name).empty()) {
        return std::string(name);
    }
    if (!platform::HasFolderPart(name)) {
        return platform::WithTrailingBackslash(env.publicationFolder) + std::string(name);
    }
    std::string_view rest = name;
    while (!rest.empty() && platform::IsPathSeparator(rest.front())) {
        rest.remove_prefix(1);
    }
    return platform::DrivePart(env.publicationFolder) + "\\" + std::string(rest);
}

} // namespace quarvel::commands
