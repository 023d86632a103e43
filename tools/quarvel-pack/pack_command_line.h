#pragma once
// The quarvel-pack command line:
//   quarvel-pack -o OUT [--runtime FILE | --no-runtime] [--kind app|saver|tray]
//                [--single-instance] [--display WxHxBPP] [--splash NAME]
//                [--icon NAME] [--preview NAME] [--store] RUNTIME.PUB [FILE[=ENTRY]]...
// An OUT ending in ".pkg" is a package: a publication to switch to, whose
// directory has no header fields and which gets no runtime unless asked.
//   quarvel-pack --list FILE
//   quarvel-pack --extract FILE DIR [ENTRY]...

#include "container/archive.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::pack {

struct InputFile {
    std::filesystem::path file;
    std::string entryName;
};

struct PackRequest {
    std::filesystem::path output;
    std::optional<std::filesystem::path> runtime; // none: no runtime
    bool runtimeGiven = false;                    // --runtime or --no-runtime
    container::DirectoryHeader header;
    bool package = false; // OUT ends in ".pkg"
    bool store = false;
    std::filesystem::path definition; // becomes RUNTIME.PUB
    std::vector<InputFile> files;
};

struct ListRequest {
    std::filesystem::path archive;
};

struct ExtractRequest {
    std::filesystem::path archive;
    std::filesystem::path folder;
    std::vector<std::string> entries; // empty: all
};

enum class Mode { Pack, List, Extract };

struct CommandLine {
    Mode mode = Mode::Pack;
    PackRequest pack;
    ListRequest list;
    ExtractRequest extract;
};

// The parsed command line, or none with `error` saying what is wrong.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error);

// Splits "FILE=ENTRY"; without "=ENTRY" the entry is named after the file.
InputFile ParseInputFile(const std::string& argument);

extern const char* const kUsage;

} // namespace quarvel::pack
