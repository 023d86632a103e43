// quarvel-pack: writes publication archives, lists and extracts their entries.

#include "pack_actions.h"
#include "pack_command_line.h"

#include <QCoreApplication>
#include <filesystem>
#include <iostream>

// Answers --help and --version itself, because ParseCommandLine would refuse them as unknown
// options, then parses everything else and hands the filled request to List, Extract or Pack. A
// command line that does not parse exits with 2, which keeps it apart from the 1 of a failed
// action.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // image plug-ins for picture sizes
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << quarvel::pack::kUsage;
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::cout << "quarvel " QUARVEL_VERSION "\n";
        return 0;
    }
    std::string error;
    auto line = quarvel::pack::ParseCommandLine(arguments, error);
    if (!line) {
        std::cerr << "quarvel-pack: " << error << "\n" << quarvel::pack::kUsage;
        return 2;
    }
    switch (line->mode) {
    case quarvel::pack::Mode::List:
        return quarvel::pack::List(line->list, std::cout, std::cerr);
    case quarvel::pack::Mode::Extract:
        return quarvel::pack::Extract(line->extract, std::cerr);
    case quarvel::pack::Mode::Pack:
        break;
    }
    std::error_code ignored;
    // Resolves the link to the running binary, whose folder is where Pack looks for a default
    // player.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return quarvel::pack::Pack(line->pack, self.parent_path(), std::cerr);
}
