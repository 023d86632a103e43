#pragma once
// The interpreter loop of action scripts.
//
// `RunActionScript` walks a script's lines: comments (".word"), labels
// (":name"), the block keywords Else/EndIf/EndWhile/EndLoop and command
// lines, which are looked up in the command table, have their arguments
// prepared and are handed to the handler registered for their code. Between
// lines it pumps window messages through the host, so further events may run
// nested scripts that complete first. Every error that stops scripts goes
// through `ScriptError`, which sets [LastError] and makes every running
// script stop at its next line.
//
// Command families register their handlers by code; a family living in
// another layer does so at start-up, for example
//
//     void RegisterFileCommands(engine::CommandHandlers& handlers) {
//         handlers.Set(engine::code::FileCopy, &FileCopy);
//     }
//
// A built-in command without a handler notes once that it is not available
// in this build and the script goes on.
//
// A run remembers each line's kind, command and quoted arguments after the
// first time it runs the line, and per argument what stays the same between
// runs (line_cache.h); variables are read and numbers evaluated every time. Nesting is bounded: a
// run started deeper than kMaxScriptDepth fails with a script error instead of overflowing the
// native stack.

#include "engine/arguments.h"
#include "engine/command_table.h"
#include "engine/line_cache.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::engine {

class Host;
class ScriptEngine;
class VariableStore;

// SkipMode values of a run.
inline constexpr std::uint8_t kRunLines = 0;
inline constexpr std::uint8_t kSkipFalseBranch = 1; // looking for Else or EndIf
inline constexpr std::uint8_t kSkipElseBranch = 2;  // looking for EndIf
inline constexpr std::uint8_t kSkipWhile = 3;       // looking for EndWhile
inline constexpr std::uint8_t kSkipLoop = 4;        // looking for EndLoop

// What the runner learnt about one line the first time it ran it. Lines
// never change while their script runs and the command table never changes
// while scripts run, so the kind of line, its command and its split hold for
// every later run of the line; substitution and evaluation still happen
// every time.
struct ParsedLine {
    enum Kind : std::uint8_t { kNothing, kKeyword, kCommand, kUnknown };
    Kind kind = kNothing;
    std::uint8_t keyword = 0;
    std::int32_t opener = -1; // EndWhile/EndLoop: matching line, 0 none, -1 not searched
    std::uint64_t generation = 0;
    FoundAction found;
    ArgumentViews split;
    LineCache cache; // what the arguments keep between runs of the line
};

// One running script. Only the engine writes its state; command
// implementations read the current line and, for commands that keep their
// own action lines below them (the menus), steer which line runs next.
class TActionScriptRec {
public:
    // The text of the line being run, used in error messages.
    std::string_view CurLine() const { return CurLine_; }
    int lineCount() const { return static_cast<int>(Lines_.size()); }
    // The script came from a link clicked in a web page.
    bool fromWebLink() const { return FromWebLink_; }

    // The menu commands keep one branch line per item below themselves:
    // `skipLinesNow` passes over the next `count` lines at once;
    // `skipLinesAfterNext` lets the next line run, then passes over `count`.
    void skipLinesNow(int count) {
        LineNo_ = static_cast<std::int32_t>(
            std::min<std::int64_t>(lineCount(), std::int64_t{LineNo_} + std::max(0, count)));
    }
    void skipLinesAfterNext(int count) { SkipLines_ = std::clamp(count, 0, lineCount()); }

private:
    friend class ScriptEngine;

    std::int32_t PendingPage_ = -1; // page to show when the script has ended
    std::int32_t LineNo_ = 0;       // 1-based; 0 before the first line
    std::int32_t SkipLines_ = 0;    // lines to jump over after the next fetch
    std::int32_t IfDepth_ = 0;
    std::int32_t WhileDepth_ = 0;
    std::int32_t LoopDepth_ = 0;
    bool LoopAgain_ = false;
    std::uint8_t SkipMode_ = kRunLines;
    std::vector<std::string_view> Lines_; // views into Text_
    std::string_view CurLine_;
    std::int32_t CurLineNo_ = 0; // the number of CurLine_ (LineNo_ may have jumped past it)

    // The invocation that runs this record.
    bool NoPageChange_ = false;
    bool FromWebLink_ = false;
    bool ReturnRequested_ = false;
    int OwnSuspendCount_ = 0; // Suspend "True" not yet undone by this invocation
    std::string Owner_;       // name of the owning object; empty for none
    std::string Origin_;      // what the trace calls the script
    std::string Text_;

    PreparedArguments Args_; // the current line's arguments

    // Per line: what the run learnt about it, none until the line first ran.
    std::vector<std::unique_ptr<ParsedLine>> Parsed_;
};

// How a page change a command asks for proceeds.
enum class PageChangeTiming {
    Ignore, // the running script waits to show its pending page, or the target is shown
    Defer,  // change now; the scripts the change starts run after the running script
    Now,    // change now; the scripts the change starts nest as usual
};

// What a command implementation receives.
struct CommandContext {
    ScriptEngine& engine;
    TActionScriptRec& run;
    FoundAction found;
    const PreparedArguments& args;
    LineCache* line = nullptr; // what the running line keeps between its runs

    const std::string& P(int n) const { return args.P(n); }
    bool Literal(int n) const { return args.IsLiteral(n); }
    Host& host() const;
    VariableStore& variables() const;
    void ScriptError(std::string_view text) const;
    void SetLastError(std::string_view text) const;
    // Stores a command's result in the variable named by argument n (a
    // ptVarName argument, already without brackets); an empty name stores
    // nothing.
    void SetResult(int n, std::string_view value) const;
    // The value of the user variable named by argument n (a ptVarName
    // argument), nullptr when it names no user variable or a name with
    // brackets left in it.
    const std::string* userValue(int n) const;
    // Argument n read as an integer (blanks removed, decimal, invalid text
    // is 0).
    std::int32_t integer(int n) const;
};

using CommandHandler = std::function<void(CommandContext&)>;

// The implementations of the built-in commands, by code.
class CommandHandlers {
public:
    void Set(std::int32_t code, CommandHandler handler);
    // nullptr when no handler is registered for the code.
    const CommandHandler* Find(std::int32_t code) const;

private:
    std::array<CommandHandler, code::kLastBuiltIn + 1> handlers_;
};

class ScriptEngine {
public:
    // Deeper runs fail with a script error (GoSub recursion without Return,
    // Call of a function that calls itself, events nesting without end).
    static constexpr int kMaxScriptDepth = 200;

    // Registers the built-in commands and the handlers of the control-flow,
    // program-control, string and variable commands and of navigation.
    ScriptEngine(Host& host, VariableStore& variables);
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;
    ~ScriptEngine();

    // Runs `text` (lines separated by CR, LF or CR LF). `owner` is the name of
    // the object whose action this is (empty for none): it becomes [Self].
    // `origin` names the script in the trace when there is no owner (for
    // example "StartupAction").
    void RunActionScript(std::string_view text, bool noPageChange, bool fromWebLink,
                         int pendingPage, std::string_view owner, std::string_view origin = {});

    // Sets [LastError] (shown when errors are shown) and stops every script.
    void ScriptError(std::string_view text);
    // Sets [LastError]; the script goes on.
    void SetLastError(std::string_view text);

    CommandTable& Commands() { return table_; }
    CommandHandlers& Handlers() { return handlers_; }
    // Runs every command of a plug-in group.
    void SetPlugInHandler(CommandHandler handler) { plugInHandler_ = std::move(handler); }

    Host& host() { return host_; }
    VariableStore& variables() { return variables_; }

    // The innermost running script, nullptr when none runs.
    TActionScriptRec* CurrentRun() { return runs_.empty() ? nullptr : runs_.back(); }

    // The one rule for a page change requested while scripts may run: a
    // script that waits to show its pending page changes no page, nor does a
    // change to the page already shown. Without a page-change action, a
    // change from a line with no command below it defers the scripts it
    // starts (the old page's exit action, the new page's enter action) until
    // the running script has ended; on Defer that is already arranged.
    PageChangeTiming AdmitPageChange(int target, int current, bool hasPageChangeAction);

    // --- engine state shared by all runs --------------------------------------
    int ScriptDepth() const { return scriptDepth_; }
    int SuspendCount() const { return suspendCount_; }
    bool AbortScripts() const { return abortScripts_; }
    bool Closing() const { return closing_; }
    bool HasQueuedScript() const { return !queuedScript_.empty(); }
    // Closing of the main window was accepted: every script stops.
    void SetClosing(bool closing) { closing_ = closing; }
    // The main window closes: nothing queued, nothing deferred, depth 0.
    void ResetForClose();
    // The publication's subroutine script (already in CR LF lines).
    void SetSubroutineText(std::string text) { subroutineText_ = std::move(text); }
    const std::string& SubroutineText() const { return subroutineText_; }
    void SetAllowEsc(bool allow) { allowEsc_ = allow; }
    bool AllowEsc() const { return allowEsc_; }

    // Suspend "True" / "False" of the innermost run.
    void SuspendInput(TActionScriptRec& run);
    // Returns true when this took the last suspension back.
    bool ResumeInput(TActionScriptRec& run);

    // The generator behind Random; seeded from the clock when the publication
    // is shown.
    std::mt19937& RandomGenerator() { return random_; }
    void SeedRandom(std::uint32_t seed) { random_.seed(seed); }

private:
    void runLines(TActionScriptRec& run);
    ParsedLine& parsedLine(TActionScriptRec& run, int lineNo);
    ParsedLine& parseLine(TActionScriptRec& run, int lineNo); // parses it (again)
    void executeLine(TActionScriptRec& run);
    void executeCommand(TActionScriptRec& run, ParsedLine& line);
    void blockKeyword(TActionScriptRec& run, ParsedLine& line);
    bool refusedFromWebLink(const FoundAction& found) const;
    void traceLine(const TActionScriptRec& run);
    void registerControlFlow();
    void registerNavigation();
    // True when no line below the current one of the innermost run holds a
    // registered command.
    bool noCommandBelowCurrentLine() const;

    Host& host_;
    VariableStore& variables_;
    CommandTable table_;
    CommandHandlers handlers_;
    CommandHandler plugInHandler_;
    std::bitset<144> webLinkRefused_;
    std::bitset<code::kLastBuiltIn + 1> unavailableNoted_;

    std::vector<TActionScriptRec*> runs_;
    int scriptDepth_ = 0;
    int suspendCount_ = 0;
    bool abortScripts_ = false;
    std::string queuedScript_;
    int queuedPage_ = -1;
    bool queuedNoPageChange_ = false;
    bool queuedFromWebLink_ = false;
    std::string queuedOwner_;
    std::string queuedOrigin_;
    bool deferNextScript_ = false;
    bool closing_ = false;
    bool allowEsc_ = true;
    std::string subroutineText_;
    std::mt19937 random_;
};

// Splits a script into its lines at CR, LF or CR LF; a final line break
// does not start an empty line.
void SplitScriptLines(std::string_view text, std::vector<std::string_view>& lines);

// HelpTopic and F1: opens the publication's help file (HELPFILE, with
// variables substituted when it has any, else extracted from the archive)
// at `topic`; when no viewer can show it, [LastError] says so.
void OpenHelpFile(Host& host, VariableStore& variables, std::string_view topic);

// The families the engine registers itself.
void RegisterProgramCommands(CommandHandlers& handlers);
void RegisterStringCommands(CommandHandlers& handlers);
void RegisterVariableCommands(CommandHandlers& handlers);

} // namespace quarvel::engine
