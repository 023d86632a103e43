/*
 * Handlers read their script parameters through P, and the ones that start a program go through
 * StartProgram, which sorts the text into an interpreter line, a program or a document and hands
 * one request to the host's programs service. SendKeys joins that path with the key planner.
 * InternetLink and RunQuarvel call the programs service directly. Results travel back through
 * [LastError], so the order in which a handler clears and sets it matters.
 */
#include "commands/run_commands.h"

#include "commands/send_keys.h"
#include "engine/arguments.h"
#include "engine/command_table.h"
#include "engine/host.h"
#include "engine/script_runner.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/trim_blanks.h"
#include "platform/wait_cursor.h"
#include "pubdef/language_strings.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <cctype>

namespace quarvel::commands {
namespace {

// Every word ends with a dot, the last one too, because StartProgram searches for the upper-cased
// program with a dot added: "DIR" is looked up as "DIR.", while a mere beginning such as "DI"
// gives "DI." and is not found.
constexpr std::string_view kInterpreterWords =
    "DIR.COPY.DEL.TYPE.VER.ERASE.TREE.CHCP.CHDIR.CD.DATE.MKDIR.MD.RENAME.REN.RMDIR.RD.TIME.VOL.";
// Each extension stands between two dots, so ".EXE" is searched as ".EXE." and matches, while
// ".EX" is searched as ".EX." and does not. Other extensions make the start a document.
constexpr std::string_view kProgramExtensions = ".EXE.COM.BAT.LNK.PIF.URL.SCR.";
constexpr std::string_view kInvalidKey = "Invalid Key";
constexpr std::string_view kMissingBrace = "Missing \"}\"";

std::string Upper(std::string_view text) {
    return platform::CurrentCodePage().upper(text);
}

std::string Trimmed(std::string_view text) {
    return std::string(platform::TrimBlanks(text));
}

void SingleToDoubleQuotes(std::string& text) {
    std::replace(text.begin(), text.end(), '\'', '"');
}

// The extension of a file name with its dot ("" without one).
std::string Extension(std::string_view name) {
    const std::string file = platform::FileNamePart(name);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

struct StartFlags {
    bool wait = false;
    bool hidden = false;
    bool minimized = false;
    bool waitForInput = false;
    bool runOnce = false;
    bool wholeLine = false; // DOSCommand: the line goes to the interpreter as given
};

// Clears [LastError], starts the program as the request says and reports a
// failure there; true when it started or was found running.
bool StartProgram(engine::CommandContext& c, std::string program, std::string parameters,
                  const StartFlags& flags) {
    c.SetLastError("");
    platform::WaitCursor busy;
    // Scripts can quote with single quotes, so 'C:\My Files\a.exe' gets double ones here, before
    // anything is looked up or joined.
    SingleToDoubleQuotes(program);
    SingleToDoubleQuotes(parameters);
    // The copy without quotes serves the extension check and the plain start; the interpreter
    // lines below keep the quoted text.
    std::string bare = program;
    std::erase(bare, '"');

    engine::ProgramStart start;
    start.wait = flags.wait;
    start.hidden = flags.hidden;
    start.minimized = flags.minimized;
    start.waitForInput = flags.waitForInput;
    start.runOnce = flags.runOnce;
    // Quotes are still in this text, so a quoted "DIR" misses the word table and goes on to the
    // plain start.
    const std::string upper = Upper(program);
    if (flags.wholeLine) {
        start.interpreter = true;
        start.program = parameters.empty() ? program : program + " " + parameters;
    } else if (!upper.empty() && kInterpreterWords.find(upper + ".") != std::string_view::npos) {
        start.interpreter = true;
        start.program = parameters.empty() ? program : program + " " + parameters;
    } else {
        // Read from the unquoted copy, because a closing quote would otherwise stick to the
        // extension and spoil the lookup; a trailing blank is trimmed for the same reason.
        const std::string extension = Upper(Trimmed(Extension(bare)));
        start.program = bare;
        start.parameters = parameters;
        // A name without an extension counts as a program, not as a document.
        if (!extension.empty() && kProgramExtensions.find(extension + ".") == std::string::npos) {
            start.document = true;
        }
    }
    const int result = c.host().programs().startProgram(start);
    if (result >= engine::kProgramStarted) {
        return true;
    }
    c.SetLastError(StartFailureText(result));
    return false;
}

// Each option is searched anywhere in the text, so order and separators do not matter: "Hidden,
// Wait" sets both flags. waitForInput and wholeLine stay false for the caller to set.
StartFlags RunFlags(std::string_view options) {
    const std::string upper = Upper(options);
    StartFlags flags;
    flags.runOnce = HasOption(upper, "RUNONCE");
    flags.minimized = HasOption(upper, "MINIMIZED");
    flags.hidden = HasOption(upper, "HIDDEN");
    flags.wait = HasOption(upper, "WAIT");
    return flags;
}

void Run(engine::CommandContext& c) {
    StartProgram(c, c.P(1), c.P(2), RunFlags(c.P(3)));
}

// The publication's text goes to the command interpreter exactly as given.
void DOSCommand(engine::CommandContext& c) {
    // wholeLine skips the word table and the extension check, but StartProgram still turns single
    // quotes into double ones first.
    StartFlags flags = RunFlags(c.P(3));
    flags.wholeLine = true;
    StartProgram(c, c.P(1), c.P(2), flags);
}

void ExecuteAddOn(engine::CommandContext& c) {
    // With a program path ending in "Demo.exe" and "/x" as second parameter, the add-on receives
    // "Demo" /x: StartProgram makes the single quotes double, which keeps a name with blanks
    // together.
    std::string name = platform::FileNamePart(c.host().system().programPath());
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    StartFlags flags;
    flags.wait = true;
    StartProgram(c, c.P(1), "'" + name + "' " + c.P(2), flags);
}

// PlanKeys takes a plain function pointer, so this can hold no state of its own. A byte that
// decodes to nothing becomes character 0.
char32_t DecodeByte(unsigned char byte) {
    const char ch = static_cast<char>(byte);
    const QString text = platform::CurrentCodePage().toUnicode(std::string_view(&ch, 1));
    return text.isEmpty() ? U'\0' : static_cast<char32_t>(text.toUcs4().value(0));
}

// The whole text is planned before the first key goes out, yet the strokes ahead of an open brace
// are still typed. [LastError] is written on failure only, so clearing it is the caller's task.
void TypeKeys(engine::CommandContext& c, std::string_view keys) {
    const KeyPlan plan = PlanKeys(PrepareKeys(keys), &DecodeByte);
    bool invalid = plan.invalidKey;
    engine::Programs& programs = c.host().programs();
    for (const engine::KeyStroke& stroke : plan.strokes) {
        const engine::TypeOutcome outcome = programs.typeKey(stroke);
        if (outcome == engine::TypeOutcome::NoKeyboard) {
            c.SetLastError("Keys cannot be sent on this display.");
            return;
        }
        // An unknown key does not end the loop; it is remembered and reported after the remaining
        // strokes.
        invalid = invalid || outcome == engine::TypeOutcome::NoSuchKey;
        // Pumping after each stroke keeps this program handling its messages while a long text is
        // typed.
        c.host().eventLoop().pumpMessages(engine::PumpMode::All);
    }
    if (plan.missingBrace) {
        c.SetLastError(kMissingBrace);
    } else if (invalid) {
        c.SetLastError(kInvalidKey);
    }
}

void SendKeys(engine::CommandContext& c) {
    const std::string target = c.P(1);
    const std::string keys = c.P(2);
    if (target.empty()) {
        TypeKeys(c, keys);
        c.SetLastError("");
        return;
    }
    // The keys follow only a successful start; after a failed one nothing is typed and the text
    // set by StartProgram stays in [LastError].
    StartFlags flags;
    flags.runOnce = true;
    flags.waitForInput = true;
    if (StartProgram(c, target, "", flags)) {
        TypeKeys(c, keys);
    }
}

// Whether a link from a web page may be opened: web and mail addresses
// only, so that a page cannot have local files or launchers opened.
bool IsWebAddress(std::string_view address) {
    // Only the beginning counts, whatever its case and leading blanks; an address with one of the
    // schemes further in is refused.
    const std::string upper = Upper(Trimmed(address));
    for (const std::string_view scheme : {"HTTP://", "HTTPS://", "FTP://", "MAILTO:"}) {
        if (upper.starts_with(scheme)) {
            return true;
        }
    }
    return false;
}

void InternetLink(engine::CommandContext& c) {
    engine::Host& host = c.host();
    // The check applies only to runs that came from a web link. A refusal returns before the
    // desktop is asked and leaves [LastError] as it was.
    if (c.run.fromWebLink() && !IsWebAddress(c.P(1))) {
        c.ScriptError(engine::FormatMessage(platform::Message(platform::msg::RefusedFromWebLink),
                                            c.found.Action->Name));
        return;
    }
    if (host.programs().openWithDesktop(c.P(1))) {
        c.SetLastError("");
    } else {
        c.SetLastError(host.publication().languageString(800 + pubdef::L_INTERNETERROR));
    }
}

void RunQuarvel(engine::CommandContext& c) {
    const std::string file = c.P(1);
    if (file.empty()) {
        return;
    }
    const std::string options = Upper(c.P(2));
    c.host().programs().switchPublication(file, HasOption(options, "CLEARVARS"),
                                          HasOption(options, "CLOSEWINDOWS"));
}

} // namespace

// Only the options are upper-cased here, so `word` must be given in capitals. This is a substring
// test: an option word that contains another one sets both.
bool HasOption(std::string_view options, std::string_view word) {
    return Upper(options).find(word) != std::string::npos;
}

std::string StartFailureText(int code) {
    // Stays 315 for a code without a case, such as 4. Some codes share a message: 6 and 8 both
    // give 306, and 12 to 15 give 309.
    int id = 315;
    switch (code) {
    case 0:
        id = 302;
        break;
    case 2:
        id = 303;
        break;
    case 3:
        id = 304;
        break;
    case 5:
        id = 305;
        break;
    case 6:
    case 8:
        id = 306;
        break;
    case 10:
        id = 307;
        break;
    case 11:
        id = 308;
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        id = 309;
        break;
    case 16:
        id = 310;
        break;
    case 19:
        id = 311;
        break;
    case 20:
        id = 312;
        break;
    case 21:
        id = 313;
        break;
    case 31:
        id = 314;
        break;
    default:
        break;
    }
    return platform::Message(id);
}

// The handlers are local to this unit and are reached through this table, so a new one needs an
// entry here.
void RegisterRunCommands(engine::CommandHandlers& handlers) {
    handlers.Set(engine::code::Run, &Run);
    handlers.Set(engine::code::DOSCommand, &DOSCommand);
    handlers.Set(engine::code::ExecuteAddOn, &ExecuteAddOn);
    handlers.Set(engine::code::SendKeys, &SendKeys);
    handlers.Set(engine::code::InternetLink, &InternetLink);
    handlers.Set(engine::code::RunQuarvel, &RunQuarvel);
}

} // namespace quarvel::commands
