/*
 * Runs scripts line by line, nested scripts included. RunActionScript makes a run record, splits
 * its text into lines and hands it to runLines, which pumps messages, advances the line number and
 * has the line parsed and executed. Block keywords and control commands steer by changing the
 * run's LineNo_ and SkipMode_, not by calling one another. An error sets an engine-wide abort flag
 * that ends the enclosing runs too, until a script starts again at depth zero. A page change at
 * the end of a script can queue a successor in a single slot, which the active RunActionScript
 * call then runs.
 */
#include "engine/script_runner.h"

#include "engine/expression.h"
#include "engine/host.h"
#include "engine/integer_text.h"
#include "engine/variables.h"
#include "platform/codepage.h"
#include "platform/messages.h"
#include "platform/trim_blanks.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <stdexcept>

namespace quarvel::engine {
namespace {

enum Keyword { kNoKeyword, kElse, kEndIf, kEndWhile, kEndLoop };

Keyword KeywordOf(std::string_view word) {
    switch (word.size()) {
    case 4:
        return WordIs(word, "ELSE") ? kElse : kNoKeyword;
    case 5:
        return WordIs(word, "ENDIF") ? kEndIf : kNoKeyword;
    case 7:
        return WordIs(word, "ENDLOOP") ? kEndLoop : kNoKeyword;
    case 8:
        return WordIs(word, "ENDWHILE") ? kEndWhile : kNoKeyword;
    default:
        return kNoKeyword;
    }
}

// Goes by the numeric order of the codes: whatever lies between GotoPage and GotoNextPage counts
// as a page change, so a new code placed there is refused under NoPageChange_ too.
bool IsNavigation(std::int32_t c) {
    return (c >= code::GotoPage && c <= code::GotoNextPage) || c == code::ReturnToPage;
}

// Keeps the run list and the depth right however a run ends.
class RunScope {
public:
    RunScope(std::vector<TActionScriptRec*>& runs, TActionScriptRec& run) : runs_(runs) {
        runs_.push_back(&run);
    }
    ~RunScope() { runs_.pop_back(); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    std::vector<TActionScriptRec*>& runs_;
};

} // namespace

// --- CommandContext ------------------------------------------------------------

Host& CommandContext::host() const {
    return engine.host();
}
VariableStore& CommandContext::variables() const {
    return engine.variables();
}
void CommandContext::ScriptError(std::string_view text) const {
    engine.ScriptError(text);
}
void CommandContext::SetLastError(std::string_view text) const {
    engine.SetLastError(text);
}
// Argument n holds the name of the variable to write; an empty name throws the result away. A name
// that is fixed text goes through the slot kept in the line's cache, any other is looked up by
// name.
void CommandContext::SetResult(int n, std::string_view value) const {
    const std::string& name = P(n);
    if (name.empty()) {
        return;
    }
    if (VariableSlot* slot = line != nullptr ? line->resultSlot(n) : nullptr) {
        engine.variables().SetVariable(name, value, *slot);
    } else {
        engine.variables().SetVariable(name, value);
    }
}
// nullptr means that no user variable was found, or that the name holds a bracket and has no slot.
// The caller then needs another source, as Loop does with GetVariable.
const std::string* CommandContext::userValue(int n) const {
    const std::string& name = P(n);
    if (VariableSlot* slot = line != nullptr ? line->resultSlot(n) : nullptr) {
        const Variable* entry = engine.variables().resolve(name, *slot);
        return entry != nullptr ? &entry->value : nullptr;
    }
    return ContainsBracket(name) ? nullptr : engine.variables().findUser(name);
}
// A fixed argument was converted when the cache was built; others are read anew on each run, with
// 0 for unreadable text.
std::int32_t CommandContext::integer(int n) const {
    if (line != nullptr) {
        if (const std::optional<std::int32_t> value = line->fixedInteger(n)) {
            return *value;
        }
    }
    return ReadInteger(P(n));
}

// --- CommandHandlers -----------------------------------------------------------

void CommandHandlers::Set(std::int32_t code, CommandHandler handler) {
    // Codes outside the table are dropped silently, and a second Set for a code replaces the
    // first.
    if (code >= 0 && code < static_cast<std::int32_t>(handlers_.size())) {
        handlers_[code] = std::move(handler);
    }
}

const CommandHandler* CommandHandlers::Find(std::int32_t code) const {
    if (code < 0 || code >= static_cast<std::int32_t>(handlers_.size()) || !handlers_[code]) {
        return nullptr;
    }
    return &handlers_[code];
}

// --- lines ---------------------------------------------------------------------

void SplitScriptLines(std::string_view text, std::vector<std::string_view>& lines) {
    // The results are views into text, which must outlive them. "a\r\n\r\nb" gives "a", "" and
    // "b"; a break at the very end adds no empty last line.
    lines.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return;
        }
        lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
        if (text[stop] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
}

// --- ScriptEngine --------------------------------------------------------------

ScriptEngine::ScriptEngine(Host& host, VariableStore& variables)
    : host_(host), variables_(variables) {
    RegisterBuiltInActions(table_);
    // Built-in commands that a script from a web link may not run. refusedFromWebLink tests this
    // set; plug-in commands are refused there without being listed.
    for (std::int32_t c :
         {code::DOSCommand,   code::ExecuteAddOn,  code::FileCopy,      code::FileDelLine,
          code::FileErase,    code::FileInsLine,   code::FileRead,      code::FileWrite,
          code::SendKeys,     code::SaveVariables, code::LoadVariables, code::CreateFolder,
          code::RegistryRead, code::RegistryWrite, code::SendMail,      code::ExtractFile,
          code::ClickMouse,   code::Run,           code::RemoveFolder,  code::Suspend,
          code::RunQuarvel}) {
        webLinkRefused_.set(static_cast<std::size_t>(c));
    }
    registerControlFlow();
    registerNavigation();
    RegisterProgramCommands(handlers_);
    RegisterStringCommands(handlers_);
    RegisterVariableCommands(handlers_);
}

ScriptEngine::~ScriptEngine() = default;

// Recording the text alone would let the script go on; the flag is what makes runLines stop in
// each active run. RunActionScript clears it when a script starts at depth zero.
void ScriptEngine::ScriptError(std::string_view text) {
    variables_.SetLastError(text);
    abortScripts_ = true;
}

void ScriptEngine::SetLastError(std::string_view text) {
    variables_.SetLastError(text);
}

// Runs may still be active at this point, which is why RunActionScript clamps its later decrement
// of scriptDepth_ at zero.
void ScriptEngine::ResetForClose() {
    scriptDepth_ = 0;
    queuedScript_.clear();
    queuedPage_ = -1;
    queuedNoPageChange_ = false;
    queuedFromWebLink_ = false;
    deferNextScript_ = false;
}

// Counted twice: the engine total decides whether input is suspended, while the run's own count
// tells RunActionScript what to give back when the script ends without resuming.
void ScriptEngine::SuspendInput(TActionScriptRec& run) {
    ++suspendCount_;
    ++run.OwnSuspendCount_;
}

// A run may lift a suspension made by another: its own count stays 0 while the total drops. A
// surplus resume changes nothing but still returns true.
bool ScriptEngine::ResumeInput(TActionScriptRec& run) {
    if (run.OwnSuspendCount_ > 0) {
        --run.OwnSuspendCount_;
    }
    if (suspendCount_ > 0) {
        --suspendCount_;
    }
    return suspendCount_ == 0;
}

// Normally returns after the text, and a script queued behind it, have run. A deferred script is
// the exception: it is merely stored for the run already active.
void ScriptEngine::RunActionScript(std::string_view text, bool noPageChange, bool fromWebLink,
                                   int pendingPage, std::string_view owner,
                                   std::string_view origin) {
    variables_.setSelfName(std::string(owner));
    for (;;) {
        // Only an outermost script clears the flags; a nested one must still see an abort raised
        // around it.
        if (scriptDepth_ == 0) {
            abortScripts_ = false;
            deferNextScript_ = false;
        } else if (deferNextScript_) {
            // The first deferred script keeps the slot and a later one is dropped. The views are
            // copied into strings, since the caller's text may be gone by the time the queue is
            // run.
            if (queuedScript_.empty()) {
                queuedScript_ = std::string(text);
                queuedPage_ = pendingPage;
                queuedNoPageChange_ = noPageChange;
                queuedFromWebLink_ = fromWebLink;
                queuedOwner_ = std::string(owner);
                queuedOrigin_ = std::string(origin);
            }
            deferNextScript_ = false;
            return;
        }
        if (static_cast<int>(runs_.size()) >= kMaxScriptDepth) {
            ScriptError(
                platform::BlankLineJoin(CurrentRun() ? CurrentRun()->CurLine_ : std::string_view{},
                                        "Scripts are nested too deeply (more than " +
                                            std::to_string(kMaxScriptDepth) + " levels)."));
            return;
        }

        auto run = std::make_unique<TActionScriptRec>();
        ++scriptDepth_;
        std::string_view runOrigin = origin;
        if (!queuedScript_.empty()) {
            run->Text_ = std::move(queuedScript_);
            run->PendingPage_ = queuedPage_;
            run->NoPageChange_ = queuedNoPageChange_;
            run->FromWebLink_ = queuedFromWebLink_;
            run->Owner_ = std::move(queuedOwner_);
            run->Origin_ = std::move(queuedOrigin_);
            runOrigin = run->Origin_;
            // A moved-from string has no promised content, and runLines takes no line while this
            // one is not empty, so it must be cleared before the run starts.
            queuedScript_.clear();
            queuedPage_ = -1;
        } else {
            run->Text_ = std::string(text);
            run->PendingPage_ = pendingPage;
            run->NoPageChange_ = noPageChange;
            run->FromWebLink_ = fromWebLink;
            run->Owner_ = std::string(owner);
        }
        // Put together in a separate string because runOrigin may be a view of run->Origin_, which
        // is overwritten below. Owner "Button1" and origin "Click" give "Button1/Click"; without
        // an owner it is "Click".
        std::string label = run->Owner_;
        if (!runOrigin.empty()) {
            label.append(run->Owner_.empty() ? "" : "/").append(runOrigin);
        }
        run->Origin_ = std::move(label);
        // Lines_ holds views into Text_, so Text_ must not change from here on.
        SplitScriptLines(run->Text_, run->Lines_);

        {
            RunScope scope(runs_, *run);
            if (!abortScripts_) {
                runLines(*run);
            }
        }

        scriptDepth_ = std::max(0, scriptDepth_ - 1);
        const int shownAfter = run->PendingPage_;
        // Gives back what the script suspended and did not resume. The clamp covers a nested
        // script that resumed in its place: the total is then already 0 while this run still
        // counts 1.
        if (run->OwnSuspendCount_ > 0) {
            suspendCount_ = std::max(0, suspendCount_ - run->OwnSuspendCount_);
        }
        run.reset();

        if (queuedScript_.empty() || abortScripts_ || closing_) {
            queuedScript_.clear();
            queuedPage_ = -1;
            // The run has left runs_ by now, so AdmitPageChange no longer finds its pending page
            // and does not ignore a change on its account. A negative page means none is waiting.
            if (!abortScripts_ && !closing_ && shownAfter >= 0 &&
                shownAfter != host_.pages().currentPageIndex()) {
                host_.pages().showPage(shownAfter);
            }
            return;
        }
        // A script was queued behind this one (a page change at its end): run
        // it now, in this invocation, at the same depth.
    }
}

// LineNo_ is the last line taken, so a command jumps to line n by setting it to n - 1. A queued
// script, Return, an abort or closing ends the run before its last line.
void ScriptEngine::runLines(TActionScriptRec& run) {
    const bool tracing = host_.diagnostics().tracing();
    EventLoop& eventLoop = host_.eventLoop(); // asked once, not on every line
    bool first = true;
    while (run.LineNo_ < run.lineCount() && queuedScript_.empty() && !run.ReturnRequested_ &&
           !abortScripts_ && !closing_) {
        eventLoop.restartIdleTimer();
        if (!first) {
            eventLoop.pumpMessages(suspendCount_ == 0 ? PumpMode::All : PumpMode::EscOnly);
            // A nested script may have failed or closed the window meanwhile.
            if (abortScripts_ || closing_ || !queuedScript_.empty()) {
                break;
            }
        }
        first = false;

        ++run.LineNo_;
        run.CurLineNo_ = run.LineNo_;
        run.CurLine_ =
            run.LineNo_ <= run.lineCount() ? run.Lines_[run.LineNo_ - 1] : std::string_view{};
        if (run.SkipLines_ > 0) {
            run.LineNo_ += run.SkipLines_;
            run.SkipLines_ = 0;
        }
        // Lines passed over in a skipped block stay out of the trace.
        if (tracing && run.SkipMode_ == kRunLines) {
            traceLine(run);
        }
        executeLine(run);
    }
}

void ScriptEngine::traceLine(const TActionScriptRec& run) {
    std::string line;
    line.reserve(run.Origin_.size() + run.CurLine_.size() + 16);
    line.append(run.Origin_.empty() ? std::string_view("script") : std::string_view(run.Origin_));
    line.push_back(':');
    line.append(std::to_string(run.CurLineNo_));
    line.append(": ");
    line.append(run.CurLine_);
    host_.diagnostics().trace(line);
}

ParsedLine& ScriptEngine::parsedLine(TActionScriptRec& run, int lineNo) {
    // A line parsed under the current command table is taken as it was.
    if (lineNo >= 1 && lineNo <= static_cast<int>(run.Parsed_.size())) {
        if (ParsedLine* kept = run.Parsed_[lineNo - 1].get();
            kept != nullptr && kept->generation == table_.Generation()) {
            return *kept;
        }
    }
    return parseLine(run, lineNo);
}

ParsedLine& ScriptEngine::parseLine(TActionScriptRec& run, int lineNo) {
    static ParsedLine pastTheEnd; // an empty line; never written to

    if (lineNo < 1 || lineNo > run.lineCount()) {
        return pastTheEnd;
    }
    if (run.Parsed_.empty()) {
        run.Parsed_.resize(run.Lines_.size());
    }
    std::unique_ptr<ParsedLine>& slot = run.Parsed_[lineNo - 1];
    // Replacing the record also drops its argument cache and remembered opener, so a reference to
    // the former record must not be used after this.
    slot = std::make_unique<ParsedLine>();
    ParsedLine& parsed = *slot;
    parsed.generation = table_.Generation();
    const std::string_view line = run.Lines_[lineNo - 1];
    const std::string_view word = CommandWord(line);
    // Lines starting with "." or ":" do nothing when reached; those with ":" can be the labels
    // GotoLine looks for.
    if (word.empty() || word.front() == '.' || word.front() == ':') {
        parsed.kind = ParsedLine::kNothing;
    } else if (const Keyword keyword = KeywordOf(word); keyword != kNoKeyword) {
        parsed.kind = ParsedLine::kKeyword;
        parsed.keyword = static_cast<std::uint8_t>(keyword);
    } else if (const std::optional<FoundAction> found = table_.FindAction(word)) {
        parsed.kind = ParsedLine::kCommand;
        parsed.found = *found;
        parsed.split = SplitArgumentViews(line);
    } else {
        parsed.kind = ParsedLine::kUnknown;
    }
    return parsed;
}

// An unknown command is an error even inside a block being skipped, because the line's kind is
// looked at before the skip mode. Block keywords go through in every mode as well, since they are
// what ends a skip.
void ScriptEngine::executeLine(TActionScriptRec& run) {
    ParsedLine& line = parsedLine(run, run.CurLineNo_);
    switch (line.kind) {
    case ParsedLine::kNothing:
        return;
    case ParsedLine::kKeyword:
        blockKeyword(run, line);
        return;
    case ParsedLine::kUnknown:
        ScriptError(platform::BlankLineJoin(run.CurLine_,
                                            platform::Message(platform::msg::UnknownCommand)));
        return;
    case ParsedLine::kCommand:
        break;
    }
    switch (run.SkipMode_) {
    case kRunLines:
        executeCommand(run, line);
        break;
    case kSkipFalseBranch:
    case kSkipElseBranch:
        // An If inside the skipped text must claim its own EndIf. The count goes up here and
        // blockKeyword takes it down, so an Else or EndIf met at count 0 belongs to the If being
        // skipped.
        if (line.found.isBuiltIn(code::If)) {
            ++run.IfDepth_;
        }
        break;
    case kSkipWhile:
        if (line.found.isBuiltIn(code::While)) {
            ++run.WhileDepth_;
        }
        break;
    case kSkipLoop:
        if (line.found.isBuiltIn(code::Loop)) {
            ++run.LoopDepth_;
        }
        break;
    default:
        break;
    }
}

// A skip ends only at the keywords of its own block type: an EndWhile met while an If branch is
// skipped, for instance, changes nothing.
void ScriptEngine::blockKeyword(TActionScriptRec& run, ParsedLine& line) {
    // The While or Loop that an EndWhile or EndLoop closes, searching upwards
    // from the line above; 0 when there is none. Remembered per line.
    auto matchingOpener = [&](std::string_view opener, std::string_view closer) {
        // A negative value means not searched yet, so a failed search, stored as 0, is not
        // repeated either.
        if (line.opener >= 0) {
            return line.opener;
        }
        int nested = 0;
        line.opener = 0;
        for (int above = run.CurLineNo_ - 1; above >= 1; --above) {
            const std::string_view word = CommandWord(run.Lines_[above - 1]);
            if (WordIs(word, closer)) {
                ++nested;
            } else if (WordIs(word, opener)) {
                if (nested == 0) {
                    line.opener = above;
                    break;
                }
                --nested;
            }
        }
        return line.opener;
    };

    switch (line.keyword) {
    case kElse:
        // Reaching Else while running means the true branch has just ended. Otherwise the If was
        // false, and only at nesting 0 is this its own Else.
        if (run.SkipMode_ == kRunLines) {
            run.SkipMode_ = kSkipElseBranch;
        } else if (run.SkipMode_ == kSkipFalseBranch && run.IfDepth_ == 0) {
            run.SkipMode_ = kRunLines;
        }
        break;
    case kEndIf:
        if (run.SkipMode_ == kSkipFalseBranch || run.SkipMode_ == kSkipElseBranch) {
            if (run.IfDepth_ > 0) {
                --run.IfDepth_;
            } else {
                run.SkipMode_ = kRunLines;
            }
        }
        break;
    case kEndWhile:
        if (run.SkipMode_ == kSkipWhile) {
            if (run.WhileDepth_ > 0) {
                --run.WhileDepth_;
            } else {
                run.SkipMode_ = kRunLines;
            }
        } else if (run.SkipMode_ == kRunLines) {
            if (const int opener = matchingOpener("WHILE", "ENDWHILE"); opener > 0) {
                // One line above the While, so that runLines takes the While next and its
                // condition is tested anew.
                run.LineNo_ = opener - 1;
            }
        }
        break;
    case kEndLoop:
        if (run.SkipMode_ == kSkipLoop) {
            if (run.LoopDepth_ > 0) {
                --run.LoopDepth_;
            } else {
                run.SkipMode_ = kRunLines;
            }
        } else if (run.SkipMode_ == kRunLines) {
            if (const int opener = matchingOpener("LOOP", "ENDLOOP"); opener > 0) {
                // Tells the Loop handler to step its variable; without it the loop would begin
                // again at its first value each time round.
                run.LoopAgain_ = true;
                run.LineNo_ = opener - 1;
            }
        }
        break;
    default:
        break;
    }
}

bool ScriptEngine::refusedFromWebLink(const FoundAction& found) const {
    if (!found.isBuiltIn()) {
        return true;
    }
    const std::int32_t c = found.Action->Code;
    return c >= 0 && c < static_cast<std::int32_t>(webLinkRefused_.size()) &&
           webLinkRefused_.test(static_cast<std::size_t>(c));
}

void ScriptEngine::executeCommand(TActionScriptRec& run, ParsedLine& line) {
    const FoundAction found = line.found;
    // Checked before the arguments are prepared, so nothing in a refused line is substituted.
    // GoSub and Call hand the flag on to the scripts they start.
    if (run.FromWebLink_ && refusedFromWebLink(found)) {
        ScriptError(FormatMessage(platform::Message(platform::msg::RefusedFromWebLink),
                                  found.Action->Name));
        return;
    }
    if (auto error = PrepareArguments(run.CurLine_, line.split, *found.Action, variables_,
                                      run.Args_, &line.cache)) {
        ScriptError(*error);
        return;
    }

    const CommandHandler* handler = nullptr;
    if (!found.isBuiltIn()) {
        handler = plugInHandler_ ? &plugInHandler_ : nullptr;
    } else {
        const std::int32_t c = found.Action->Code;
        if (IsNavigation(c) && run.NoPageChange_) {
            ScriptError(platform::Message(platform::msg::PageChangeNotAllowed));
            return;
        }
        handler = handlers_.Find(c);
        // The bit set limits the notice to once per command, so a loop does not repeat it; the
        // range test comes first because it guards the index.
        if (handler == nullptr && c >= 0 && c <= code::kLastBuiltIn &&
            !unavailableNoted_.test(static_cast<std::size_t>(c))) {
            unavailableNoted_.set(static_cast<std::size_t>(c));
            host_.diagnostics().notice(
                "The " + found.Action->Name +
                " command is not available in this build; the script goes on.");
        }
    }
    if (handler == nullptr) {
        return;
    }

    CommandContext context{*this, run, found, run.Args_, &line.cache};
    // std::bad_alloc derives from std::exception, so its catch has to come first. Either one turns
    // the exception into a script error and keeps it from passing through runLines.
    try {
        (*handler)(context);
    } catch (const std::bad_alloc&) {
        ScriptError(platform::Message(platform::msg::NotEnoughMemory));
    } catch (const std::exception& error) {
        ScriptError(platform::BlankLineJoin(run.CurLine_, error.what()));
    }
}

// Decides whether a page change happens now, later or not at all. Deferring needs a script with no
// command left below; deferNextScript_ then makes the next nested RunActionScript queue its
// script, and the current run gives way to it.
PageChangeTiming ScriptEngine::AdmitPageChange(int target, int current, bool hasPageChangeAction) {
    if (const TActionScriptRec* run = CurrentRun(); run != nullptr && run->PendingPage_ >= 0) {
        return PageChangeTiming::Ignore; // an exit action waiting to show its page
    }
    if (target == current) {
        return PageChangeTiming::Ignore;
    }
    if (!hasPageChangeAction && noCommandBelowCurrentLine()) {
        deferNextScript_ = true;
        return PageChangeTiming::Defer;
    }
    return PageChangeTiming::Now;
}

// Judges by the text alone: a command in a branch that would be skipped still counts, while
// labels, block keywords and unknown words do not. With no run active nothing can follow, so the
// answer is true.
bool ScriptEngine::noCommandBelowCurrentLine() const {
    if (runs_.empty()) {
        return true;
    }
    const TActionScriptRec& run = *runs_.back();
    for (int line = run.LineNo_ + 1; line <= run.lineCount(); ++line) {
        const std::string_view word = CommandWord(run.Lines_[line - 1]);
        if (word.empty() || word.front() == '.' || word.front() == ':' ||
            KeywordOf(word) != kNoKeyword) {
            continue;
        }
        if (table_.FindAction(word)) {
            return false;
        }
    }
    return true; // the runner's line cache is not touched here
}

// --- control flow ----------------------------------------------------------------

void ScriptEngine::registerControlFlow() {
    handlers_.Set(code::If, [](CommandContext& c) {
        if (!CompareValues(c.P(1), c.P(2), c.P(3), c.Literal(1), c.Literal(3),
                           c.host().clock().decimalSeparator())) {
            c.run.SkipMode_ = kSkipFalseBranch;
        }
    });
    handlers_.Set(code::While, [](CommandContext& c) {
        // Reached again after each EndWhile with its arguments prepared anew. Once false, the skip
        // lasts to the matching EndWhile, which switches back to running and lets the script go on
        // below it.
        if (!CompareValues(c.P(1), c.P(2), c.P(3), c.Literal(1), c.Literal(3),
                           c.host().clock().decimalSeparator())) {
            c.run.SkipMode_ = kSkipWhile;
        }
    });
    handlers_.Set(code::Loop, [](CommandContext& c) {
        VariableStore& variables = c.variables();
        const std::string& name = c.P(3);
        // First arrival from above: the variable gets the start value with no look at the end
        // value, so the body is entered at least once.
        if (!c.run.LoopAgain_) {
            if (name.empty()) {
                c.ScriptError(platform::Message(platform::msg::LoopNeedsVariable));
                return;
            }
            c.SetResult(3, std::to_string(c.integer(1)));
            return;
        }
        c.run.LoopAgain_ = false;
        // The bounds are read again each time round, so a change to variables they refer to takes
        // effect, even on the direction.
        const std::int64_t from = c.integer(1);
        const std::int64_t to = c.integer(2);
        const std::string* stored = c.userValue(3);
        const std::int64_t current =
            ReadInteger(stored != nullptr ? *stored : variables.GetVariable(name));
        bool finished;
        std::int64_t next;
        // 1 to 3 gives 1, 2, 3 and leaves the variable at 3; 3 to 1 counts down the same way.
        // Equal bounds take the downward case and give one pass.
        if (from < to) {
            finished = current >= to;
            next = current + 1;
        } else {
            finished = to >= current;
            next = current - 1;
        }
        if (finished) {
            c.run.SkipMode_ = kSkipLoop;
        } else {
            char digits[24];
            const auto printed = std::to_chars(digits, digits + sizeof digits, next);
            c.SetResult(3, std::string_view(digits, printed.ptr));
        }
    });
    handlers_.Set(code::GotoLine, [](CommandContext& c) {
        const std::string& target = c.P(1);
        const char separator = c.host().clock().decimalSeparator();
        // Also true for an empty target, which reads as 0 and, through the lower limit of 1 below,
        // leads to the first line.
        const bool numeric = std::all_of(target.begin(), target.end(), [&](char ch) {
            return (ch >= '0' && ch <= '9') || ch == ' ' || ch == '+' || ch == '-' ||
                   ch == separator;
        });
        if (numeric) {
            c.run.LineNo_ = std::max(1, ReadInteger(target)) - 1;
            return;
        }
        std::string label(platform::TrimBlanks(target));
        // The colon may be left off in the command. A whole trimmed line has to equal the label,
        // ignoring case, and the first match from the top wins.
        if (label.empty() || label.front() != ':') {
            label.insert(label.begin(), ':');
        }
        for (int line = 1; line <= c.run.lineCount(); ++line) {
            if (platform::CurrentCodePage().equalsNoCase(
                    platform::TrimBlanks(c.run.Lines_[line - 1]), label)) {
                c.run.LineNo_ = line - 1;
                return;
            }
        }
        c.ScriptError(platform::BlankLineJoin(c.run.CurLine_,
                                              platform::Message(platform::msg::MissingLabel)));
    });
    handlers_.Set(code::GoSub, [](CommandContext& c) {
        std::string text = "GotoLine \"" + c.P(1) + "\"\r\n" + c.engine.SubroutineText();
        c.engine.RunActionScript(text, c.run.NoPageChange_, c.run.FromWebLink_, -1, c.run.Owner_,
                                 "SubroutineAction");
    });
    handlers_.Set(code::Return, [](CommandContext& c) { c.run.ReturnRequested_ = true; });
    handlers_.Set(code::Call, [](CommandContext& c) {
        const std::string& name = c.P(1);
        // The publication's archive is asked first and a file second. A name missing in both is an
        // error, whereas an empty text simply leaves nothing to run.
        std::optional<std::string> text = c.host().publication().archiveText(":" + name);
        if (!text) {
            FileContents file = c.host().files().readFile(name);
            if (file.error != 0) {
                c.ScriptError(name + "||" + platform::Message(platform::msg::MissingFunction));
                return;
            }
            text = std::move(file.bytes);
        }
        if (text->empty()) {
            return;
        }
        c.engine.RunActionScript(*text, c.run.NoPageChange_, c.run.FromWebLink_, -1, c.run.Owner_,
                                 ":" + name);
    });
}

void ScriptEngine::registerNavigation() {
    // Makes one handler per kind. A failed navigate is an error for GotoPage alone; for the other
    // kinds the result is ignored and the script goes on.
    auto navigate = [](Navigation kind) {
        return [kind](CommandContext& c) {
            if (!c.host().pages().navigate(kind,
                                           kind == Navigation::GotoPage ? c.P(1) : std::string()) &&
                kind == Navigation::GotoPage) {
                c.ScriptError(platform::BlankLineJoin(
                    c.run.CurLine_, platform::Message(platform::msg::PageDoesNotExist)));
            }
        };
    };
    handlers_.Set(code::GotoPage, navigate(Navigation::GotoPage));
    handlers_.Set(code::GotoPrevPage, navigate(Navigation::PrevPage));
    handlers_.Set(code::GotoNextPage, navigate(Navigation::NextPage));
    handlers_.Set(code::GotoFirstPage, navigate(Navigation::FirstPage));
    handlers_.Set(code::GotoLastPage, navigate(Navigation::LastPage));
    handlers_.Set(code::ReturnToPage, navigate(Navigation::ReturnToPage));
}

} // namespace quarvel::engine
