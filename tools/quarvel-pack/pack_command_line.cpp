/*
 * Turns the argument list into a CommandLine, or into an error text and no result. A leading
 * --list or --extract is settled at once from the argument count; anything else is a pack request,
 * gathered in one pass over the options and checked as a whole afterwards. The disk is consulted
 * only to tell whether an equals sign belongs to a file's name, so missing inputs come to light
 * later, when the request is carried out.
 */
#include "pack_command_line.h"

#include "container/entry_names.h"

#include <charconv>

namespace quarvel::pack {

// The extern declaration in the header gives this constant external linkage, without which main
// could not print it. The text ends in its own newline.
const char* const kUsage =
    "usage: quarvel-pack -o OUT [--runtime FILE | --no-runtime] [--kind app|saver|tray]\n"
    "                    [--single-instance] [--display WxHxBPP] [--splash NAME]\n"
    "                    [--icon NAME] [--preview NAME] [--store] RUNTIME.PUB "
    "[FILE[=ENTRY]]...\n"
    "       (an OUT ending in .pkg is a package: no header, no runtime by default)\n"
    "       quarvel-pack --list FILE\n"
    "       quarvel-pack --extract FILE DIR [ENTRY]...\n"
    "       quarvel-pack --version | --help\n";

namespace {

// The whole text must be one positive number that fits an int: "16" passes, while an empty text,
// "16a", "0" and an overflowing number fail. The value may already have been changed when the
// result is false, so callers use it only on success.
bool parseNumber(std::string_view text, int& value) {
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc{} && end == text.data() + text.size() && value > 0;
}

// "800x600x16"
bool parseDisplay(const std::string& text, container::DisplayModeRequest& mode) {
    auto first = text.find('x');
    // Without a first "x" this copies npos, so the one test below covers both a missing first and
    // a missing second separator.
    auto second = first == std::string::npos ? first : text.find('x', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    int width = 0, height = 0, bits = 0;
    std::string_view view(text);
    // For "800x600x16" the separators are at 3 and 7, giving "800", then three characters from 4,
    // "600", and the rest from 8, "16". A further "x" ends up in the last part and fails there.
    // The mode is assigned only once all parts are valid.
    if (!parseNumber(view.substr(0, first), width) ||
        !parseNumber(view.substr(first + 1, second - first - 1), height) ||
        !parseNumber(view.substr(second + 1), bits) || bits > 255) {
        return false;
    }
    mode = {true, width, height, bits};
    return true;
}

} // namespace

// Splits at the last equals sign, so "a=b=C" means file "a=b" stored as "C". An argument that
// exists on disk as it stands is taken whole, which lets a file really named "a=b" be packed
// without an entry name. A leading sign does not split either, since the file part would be empty.
InputFile ParseInputFile(const std::string& argument) {
    auto cut = argument.rfind('=');
    std::error_code error;
    if (cut == std::string::npos || cut == 0 || std::filesystem::exists(argument, error)) {
        std::filesystem::path file(argument);
        return {file, file.filename().string()};
    }
    return {argument.substr(0, cut), argument.substr(cut + 1)};
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            std::string& error) {
    CommandLine line;
    if (arguments.empty()) {
        error = "nothing to do";
        return std::nullopt;
    }
    // Recognised only as the first argument; further back, --list and --extract end up as unknown
    // options in the loop below.
    if (arguments[0] == "--list") {
        if (arguments.size() != 2) {
            error = "--list takes one FILE";
            return std::nullopt;
        }
        line.mode = Mode::List;
        line.list.archive = arguments[1];
        return line;
    }
    if (arguments[0] == "--extract") {
        if (arguments.size() < 3) {
            error = "--extract takes FILE DIR [ENTRY]...";
            return std::nullopt;
        }
        line.mode = Mode::Extract;
        line.extract.archive = arguments[1];
        line.extract.folder = arguments[2];
        // The size check above guarantees three arguments, so the start is valid. With exactly
        // three the list stays empty, which Extract takes as all entries.
        line.extract.entries.assign(arguments.begin() + 3, arguments.end());
        return line;
    }

    PackRequest& pack = line.pack;
    bool headerGiven = false;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Takes the next argument whatever it looks like, so "-o --store" names the output
        // "--store". It advances the loop index, so the value is not read again as an option or a
        // file.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "-o") {
            if (!value(text)) {
                return std::nullopt;
            }
            pack.output = text;
        } else if (argument == "--runtime") {
            if (!value(text)) {
                return std::nullopt;
            }
            // The flag is set by both runtime options, so the second one is refused in either
            // order.
            if (pack.runtimeGiven) {
                error = "--runtime and --no-runtime exclude each other";
                return std::nullopt;
            }
            pack.runtime = text;
            pack.runtimeGiven = true;
        } else if (argument == "--no-runtime") {
            if (pack.runtimeGiven) {
                error = "--runtime and --no-runtime exclude each other";
                return std::nullopt;
            }
            pack.runtime.reset();
            pack.runtimeGiven = true;
        } else if (argument == "--kind") {
            // Records that a header option appeared at all, because a package refuses it whatever
            // its value; the header fields alone would not show that.
            headerGiven = true;
            if (!value(text)) {
                return std::nullopt;
            }
            using container::PublicationKind;
            if (text == "app") {
                pack.header.kind = PublicationKind::Application;
            } else if (text == "saver") {
                pack.header.kind = PublicationKind::ScreenSaver;
            } else if (text == "tray") {
                pack.header.kind = PublicationKind::TrayApplication;
            } else {
                error = "--kind is app, saver or tray, not " + text;
                return std::nullopt;
            }
        } else if (argument == "--single-instance") {
            headerGiven = true;
            pack.header.singleInstance = true;
        } else if (argument == "--display") {
            headerGiven = true;
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parseDisplay(text, pack.header.displayMode)) {
                error = "--display takes WIDTHxHEIGHTxBITS, for example 800x600x16";
                return std::nullopt;
            }
        } else if (argument == "--splash") {
            headerGiven = true;
            if (!value(pack.header.splash)) {
                return std::nullopt;
            }
        } else if (argument == "--icon") {
            headerGiven = true;
            if (!value(pack.header.icon)) {
                return std::nullopt;
            }
        } else if (argument == "--preview") {
            headerGiven = true;
            if (!value(pack.header.preview)) {
                return std::nullopt;
            }
        } else if (argument == "--store") {
            pack.store = true;
        } else if (argument.starts_with("-") && argument.size() > 1) {
            error = "unknown option " + argument;
            return std::nullopt;
        } else {
            positional.push_back(argument);
        }
    }
    // The checks from here on wait until the loop is over because options may come in any order:
    // --display may stand before the --kind that decides whether it is allowed.
    if (pack.output.empty()) {
        error = "-o OUT is required";
        return std::nullopt;
    }
    if (positional.empty()) {
        error = "RUNTIME.PUB is required";
        return std::nullopt;
    }
    // The directory keeps a display mode only for applications and a preview
    // only for screen savers.
    if (pack.header.displayMode.present &&
        pack.header.kind != container::PublicationKind::Application) {
        error = "--display is only for --kind app";
        return std::nullopt;
    }
    if (!pack.header.preview.empty() &&
        pack.header.kind != container::PublicationKind::ScreenSaver) {
        error = "--preview is only for --kind saver";
        return std::nullopt;
    }
    // Folding makes "demo.pkg" and "demo.PKG" equal. A file named just ".pkg" has no extension by
    // the rules of std::filesystem, so it is not a package.
    pack.package = container::FoldedName(pack.output.extension().string()) == ".PKG";
    if (pack.package && headerGiven) {
        error = "a package (.pkg) has no header: --kind, --single-instance, --display, "
                "--splash, --icon and --preview do not apply";
        return std::nullopt;
    }
    pack.definition = positional.front();
    // Starts at 1 because the first positional argument is the definition; the others keep their
    // order, which is the order Pack adds them in.
    for (std::size_t i = 1; i < positional.size(); ++i) {
        pack.files.push_back(ParseInputFile(positional[i]));
    }
    return line;
}

} // namespace quarvel::pack
