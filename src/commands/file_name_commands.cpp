// ExtractFilePath, ExtractFileName, ExtractFileExt and ExtractFileDrive:
// text only, no file is touched. Here only "\" and ":" separate (a "/" is
// part of a name), as in the Windows file-name functions scripts expect.
#include "commands/file_commands.h"
#include "platform/paths.h"

namespace quarvel::commands {
namespace {

CommandOutcome Result(std::string_view text) {
    return {std::nullopt, std::string(text)};
}

} // namespace

CommandOutcome ExtractFilePath(std::string_view fileName) {
    return Result(fileName.substr(0, platform::AfterLastDelimiter(fileName, "\\:")));
}

CommandOutcome ExtractFileName(std::string_view fileName) {
    return Result(fileName.substr(platform::AfterLastDelimiter(fileName, "\\:")));
}

CommandOutcome ExtractFileExt(std::string_view fileName) {
    const std::size_t after = platform::AfterLastDelimiter(fileName, ".\\:");
    if (after == 0 || fileName[after - 1] != '.') {
        return Result({});
    }
    return Result(fileName.substr(after - 1));
}

CommandOutcome ExtractFileDrive(std::string_view fileName) {
    if (fileName.size() >= 2 && fileName[1] == ':') {
        return Result(fileName.substr(0, 2));
    }
    if (fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\') {
        // "\\server\share": up to the "\" that follows the share name.
        int separators = 0;
        for (std::size_t i = 2; i < fileName.size(); ++i) {
            if (fileName[i] == '\\' && ++separators == 2) {
                return Result(fileName.substr(0, i));
            }
        }
        return Result(fileName);
    }
    return Result({});
}

} // namespace quarvel::commands
