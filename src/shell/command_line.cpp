/*
 * Turns the argument list into a CommandLine, or into a UsageError at the first option it cannot
 * accept. One loop takes "--" options wherever they stand, until a bare "--" or --send ends them;
 * the other arguments become the publication or are kept in order for it. The small parsers return
 * nullopt for bad text and leave the wording of the message to the loop, which knows the option's
 * name.
 */
#include "shell/command_line.h"

#include "platform/windows_version.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

namespace quarvel::shell {
namespace {

// Host paths begin with "/" as Windows switches do: an argument that holds a
// further "/" or names an existing file is a path, so "/home/ann/title.exe"
// is PUBLICATION while "/S" and "/Kintro" stay switches.
bool IsSwitch(std::string_view arg) {
    if (arg.empty() || (arg.front() != '/' && arg.front() != '-')) {
        return false;
    }
    // Only "/" gets the path test. "-title.exe" counts as a switch even when such a file exists,
    // and needs a "--" before it to become the publication.
    if (arg.front() == '/') {
        // The error_code overload reports failure instead of throwing, so a path that cannot be
        // examined reads as no file. "/title.exe" has no second "/" and is a path only while that
        // file exists.
        std::error_code error;
        if (arg.find('/', 1) != std::string_view::npos ||
            std::filesystem::is_regular_file(std::filesystem::path(arg), error)) {
            return false;
        }
    }
    return true;
}

std::optional<double> ParseSeconds(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "2.5" passes, while "5s" stops at the "s" and is refused.
    // from_chars also accepts "inf" and "nan", hence the isfinite test.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseCodePage(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Accepts 1 to 65535. A number too large for int sets error, so it is refused as well; whether
    // the code page exists is not checked here.
    if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

std::optional<DriveMapping> ParseDrive(std::string_view text) {
    // Three characters are the least that leaves a directory after "=", so "C=" fails. "c=/tmp"
    // gives the letter C and the directory "/tmp", whose existence is not tested.
    if (text.size() < 3 || text[1] != '=') {
        return std::nullopt;
    }
    char letter = text[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return std::nullopt;
    }
    return DriveMapping{letter, std::string(text.substr(2))};
}

} // namespace

std::variant<CommandLine, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false; // after "--" every argument is positional
    bool publicationTaken = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (!optionsEnded && arg.starts_with("--")) {
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            std::string_view name = arg;
            std::optional<std::string_view> inlineValue;
            // Only the first "=" splits, so "--drive=C=/mnt" yields the name "--drive" and the
            // value "C=/mnt".
            if (auto equals = arg.find('='); equals != std::string_view::npos) {
                name = arg.substr(0, equals);
                inlineValue = arg.substr(equals + 1);
            }
            // An attached value wins; otherwise the next argument is consumed by moving i,
            // whatever it looks like: "--answer --trace" answers "--trace" and does not turn
            // tracing on. Call it once per option, since a second call could swallow another
            // argument.
            auto takeValue = [&]() -> std::optional<std::string_view> {
                if (inlineValue) {
                    return inlineValue;
                }
                if (i + 1 >= args.size()) {
                    return std::nullopt;
                }
                return std::string_view(args[++i]);
            };
            auto missing = [&] { return UsageError{std::string(name) + " needs a value"}; };
            auto noValue = [&] { return inlineValue.has_value(); };

            if (name == "--headless" || name == "--trace" || name == "--help" ||
                name == "--version") {
                // True when "=" was present, even with nothing after it, so "--trace=" is refused.
                if (noValue()) {
                    return UsageError{std::string(name) + " takes no value"};
                }
                (name == "--headless" ? line.headless
                 : name == "--trace"  ? line.trace
                 : name == "--help"   ? line.help
                                      : line.version) = true;
            } else if (name == "--answer") {
                auto value = takeValue();
                if (!value) {
                    return missing();
                }
                // An empty answer is kept, unlike the empty directories refused below; answers
                // stay in the order given.
                line.answers.emplace_back(*value);
            } else if (name == "--snapshot") {
                auto value = takeValue();
                if (!value || value->empty()) {
                    return missing();
                }
                line.snapshotDir = std::string(*value);
            } else if (name == "--print-to") {
                auto value = takeValue();
                if (!value || value->empty()) {
                    return missing();
                }
                line.printToDir = std::string(*value);
            } else if (name == "--exit-after") {
                auto value = takeValue();
                if (!value) {
                    return missing();
                }
                auto seconds = ParseSeconds(*value);
                if (!seconds) {
                    return UsageError{"--exit-after needs a number of seconds, not \"" +
                                      std::string(*value) + "\""};
                }
                line.exitAfterSeconds = seconds;
            } else if (name == "--codepage") {
                auto value = takeValue();
                if (!value) {
                    return missing();
                }
                auto codePage = ParseCodePage(*value);
                if (!codePage) {
                    return UsageError{"--codepage needs a code page number, not \"" +
                                      std::string(*value) + "\""};
                }
                line.codePage = *codePage;
            } else if (name == "--drive") {
                auto value = takeValue();
                if (!value) {
                    return missing();
                }
                auto drive = ParseDrive(*value);
                if (!drive) {
                    return UsageError{"--drive needs X=DIR, not \"" + std::string(*value) + "\""};
                }
                // Each --drive adds an entry, so naming a letter twice leaves two entries in
                // order.
                line.drives.push_back(std::move(*drive));
            } else if (name == "--windows-version") {
                auto value = takeValue();
                if (!value) {
                    return missing();
                }
                if (!platform::ParseWindowsVersion(*value)) {
                    return UsageError{"--windows-version needs MAJOR.MINOR[.BUILD], not \"" +
                                      std::string(*value) + "\""};
                }
                // The parse above only proves the text readable; the text itself is stored.
                line.windowsVersion = std::string(*value);
            } else if (name == "--send") {
                // Everything after --send is a script line for the running publication.
                std::vector<std::string> lines;
                if (inlineValue) {
                    lines.emplace_back(*inlineValue);
                }
                // The rest is copied unparsed, so "--send a --trace" sends "a" and "--trace". When
                // --send comes last the range is empty, and without an attached value that is an
                // error.
                lines.insert(lines.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             args.end());
                if (lines.empty()) {
                    return missing();
                }
                line.sendLines = std::move(lines);
                // Leaves the loop, as no arguments remain to be read; options set earlier still
                // count.
                break;
            } else {
                return UsageError{"unknown option " + std::string(name)};
            }
            continue;
        }
        // PUBLICATION is the first plain argument before any switch; what
        // follows belongs to the publication ("/P 1234" keeps its handle).
        // After "--" the first argument is PUBLICATION whatever it begins with.
        if (!publicationTaken && line.arguments.empty() && (optionsEnded || !IsSwitch(arg))) {
            // IsSwitch is false for an empty text, so it arrives here as a would-be publication.
            // Once the publication is taken, an empty argument is passed on like the others.
            if (arg.empty()) {
                return UsageError{"the publication file name is empty"};
            }
            line.publication = std::string(arg);
            publicationTaken = true;
            continue;
        }
        // A switch landing here before any publication also ends the search for one: "/S
        // title.exe" puts both into arguments and leaves publication unset, while "title.exe /P
        // 1234" sets it and keeps two arguments.
        line.arguments.emplace_back(arg);
    }
    return line;
}

const char* UsageText() {
    // The adjacent literals join into one static string, which the caller must not free.
    return "usage: quarvel [OPTIONS] [PUBLICATION] [/B] [/K<page>] [/S | /C | /P <id> | /A <id>]\n"
           "  --headless            no display; dialogs print \"dialog: TITLE | TEXT | BUTTONS\"\n"
           "  --answer VALUE        answer for the next dialog (repeatable)\n"
           "  --snapshot DIR        write DIR/NNN-<page>.png after every page is shown\n"
           "  --print-to DIR        every print job becomes DIR/NNN-<job>.pdf; print dialogs\n"
           "                        count as answered OK\n"
           "  --trace               print every script line run on standard error\n"
           "  --exit-after SECONDS  end the run through the close path (exit status 3)\n"
           "  --codepage CP         code page of the publication's texts (default 1252)\n"
           "  --drive X=DIR         map drive X: to DIR\n"
           "  --windows-version V   the Windows version reported (MAJOR.MINOR[.BUILD]; 5.1.2600)\n"
           "  --send LINE...        run script lines in a running publication\n"
           "  --version             print the player's version and exit\n"
           "  --help                print this text and exit\n"
           "without PUBLICATION and with a display, the launcher window opens\n"
           "exit status: 0 ended, 1 could not be started, 2 wrong usage, 3 --exit-after\n";
}

} // namespace quarvel::shell
