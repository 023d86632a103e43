#pragma once
// The player's command line: our own options (all spelled "--name") and the
// publication's switches ("/B", "/K<page>", "/S" ...), which are passed on as
// the original runtime received them.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarvel::shell {

struct DriveMapping {
    char letter = 'C'; // upper case
    std::string folder;
};

struct CommandLine {
    bool headless = false;
    std::vector<std::string> answers; // in the order given
    std::string snapshotDir;
    std::string printToDir; // --print-to: print jobs become PDF files there
    bool trace = false;
    std::optional<double> exitAfterSeconds;
    int codePage = 1252;
    std::vector<DriveMapping> drives;
    // --windows-version: the version the publication is told it runs on.
    std::optional<std::string> windowsVersion;
    bool help = false;
    bool version = false; // --version: print "quarvel N.N.N" and end
    // --send: client mode; the lines to run in a running publication.
    std::optional<std::vector<std::string>> sendLines;
    // The file whose archive is played; empty plays the player's own file.
    std::string publication;
    // Everything after PUBLICATION that is not one of our options, in order:
    // the arguments the publication sees (run mode, ParseSwitch).
    std::vector<std::string> arguments;
};

struct UsageError {
    std::string message;
};

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args);

// The text printed for --help and after a usage error.
const char* UsageText();

} // namespace quarvel::shell
