/*
 * Turns the quoted arguments of one command line into the frame a command runs with.
 * PrepareArguments goes through the split from left to right: SubstituteRaw or the line's cache
 * fills in the variables, then FinishArgument applies the literal mark and the rule of the
 * parameter type. The frame is reused from line to line, so a call first resets what the last one
 * left in it. A returned text means failure; no value means the frame is ready.
 */
#include "engine/arguments.h"

#include "engine/expression.h"
#include "engine/line_cache.h"
#include "engine/variables.h"
#include "platform/assign_bytes.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <algorithm>

namespace quarvel::engine {
namespace {

bool TakesLiteralMark(ParamType type) {
    return type == ptText || type == ptNumber || type == ptValue || type == ptResourceFile ||
           type == ptDataFile;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The name inside "[name]" when the text is exactly one reference without
// inner brackets; empty otherwise.
std::string_view SimpleReference(std::string_view text) {
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
        return {};
    }
    const std::string_view name = text.substr(1, text.size() - 2);
    // A text such as "[a][b]" also starts and ends with brackets, but its middle "a][b" holds
    // some, so it goes to the full substitution.
    return ContainsBracket(name) ? std::string_view{} : name;
}

// Substitution of one argument. The most common argument, a single
// reference to a user variable, is read from the store directly; the result
// is the same as the full substitution's.
void SubstituteRaw(std::string_view raw, ParamType type, VariableStore& variables,
                   std::string& param) {
    if (const std::string_view name = SimpleReference(raw); !name.empty()) {
        // A result variable is wanted by name, so "[x]" gives "x" without a look-up and the
        // variable need not exist yet.
        if (type == ptVarName) {
            param.assign(name);
            return;
        }
        // A name that is not found as a user variable is no error here; it falls through to the
        // full substitution.
        if (const std::string* value = variables.findUser(name)) {
            platform::AssignBytes(param, *value);
            return;
        }
    }
    SubstituteOptions options;
    options.emptyReadsZero = type == ptNumber;
    options.nameMode = type == ptVarName;
    variables.SubstituteInto(raw, options, param);
}

} // namespace

bool IsPlainNumber(std::string_view text, char decimalSeparator) {
    if (text.empty()) {
        return false;
    }
    const char first = text.front();
    if (!(first == ' ' || IsDigit(first) || first == '-' || first == '.' ||
          first == decimalSeparator)) {
        return false;
    }
    for (char c : text.substr(1)) {
        // A minus counts in first place only: "-5" is plain, while "5-3" stops here and is left to
        // evaluation. Characters are tested, not their arrangement, so "1 000" is plain too.
        if (!(c == ' ' || IsDigit(c) || c == '.' || c == decimalSeparator)) {
            return false;
        }
    }
    return true;
}

std::string FormatMessage(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    // A pattern without the mark comes back unchanged, and a "%s" inside the inserted value is not
    // replaced in turn.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

std::optional<std::string> PrepareArguments(std::string_view line, const ActionRec& action,
                                            VariableStore& variables, PreparedArguments& out) {
    return PrepareArguments(line, SplitArgumentViews(line), action, variables, out);
}

bool FinishArgument(ParamType type, bool hadBracket, std::string& param, Host& host,
                    char separator) {
    bool literal = false;
    // This runs after substitution, so a "!" that came out of a variable's value counts like one
    // typed in the line. With ptNumber, "!2+3" stays the text "2+3".
    if (TakesLiteralMark(type) && !param.empty() && param.front() == '!') {
        param.erase(0, 1);
        literal = true;
    }
    switch (type) {
    case ptNumber:
    case ptValue:
        if (!literal && !param.empty() && !IsPlainNumber(param, separator)) {
            std::string value = Evaluate(param, -1, separator);
            // A text that cannot be evaluated is kept and reaches the command as it stands.
            if (value != kEvaluationError) {
                param = std::move(value);
            }
        }
        break;
    case ptResourceFile:
        // Just a bare name typed in the line is looked up; a name without an embedded file stays
        // unchanged.
        if (!param.empty() && !hadBracket && !literal && !platform::HasFolderPart(param)) {
            if (auto stored = host.publication().embeddedFileName(param)) {
                param = std::move(*stored);
            }
        }
        break;
    case ptDataFile:
        // A path that came from a variable keeps its folder; one typed in the line loses it unless
        // "!" came first.
        if (!hadBracket && !literal) {
            param = platform::FileNamePart(param);
        }
        break;
    default:
        break;
    }
    return literal;
}

std::optional<std::string> PrepareArguments(std::string_view line, const ArgumentViews& split,
                                            const ActionRec& action, VariableStore& variables,
                                            PreparedArguments& out, LineCache* cache) {
    // Marks of the previous line must not carry over. P reads a Kept pointer before Param, so a
    // stale one would hide the new text.
    out.Literal.fill(false);
    out.Kept.fill(nullptr);
    out.Whole = 0;
    out.Count = split.Count;
    if (split.QuoteOpen) {
        for (std::string& param : out.Param) {
            param.clear();
        }
        out.Count = 0;
        out.Filled = 0;
        return platform::BlankLineJoin(line,
                                       platform::Message(platform::msg::MissingQuotationMark));
    }

    Host& host = variables.host();
    const char separator = host.clock().decimalSeparator();
    if (cache != nullptr) {
        cache->ready(split, action, host, separator);
    }
    // If the last line filled five slots and this one has two, slots 2 to 4 are cleared here; the
    // lower ones are left to the loop below.
    for (int i = out.Count; i < out.Filled; ++i) {
        out.Param[i].clear();
    }
    out.Filled = out.Count;
    for (int i = 0; i < out.Count; ++i) {
        std::string& param = out.Param[i];
        if (cache != nullptr && (out.Kept[i] = cache->fixed(i, out.Literal[i])) != nullptr) {
            continue;
        }
        // Types count from 1. An argument beyond the command's parameters gets ptNone: it is
        // substituted, but no type rule touches it before the count check rejects the line.
        const ParamType type = action.type(i + 1);
        const std::string_view raw = split.Param[i];
        const bool hadBracket = (split.HasBracket >> i) & 1u;
        if (!hadBracket) {
            platform::AssignBytes(param, raw);
        } else {
            const auto substituted = cache != nullptr
                                         ? cache->substitute(i, variables, type == ptNumber, param)
                                         : LineCache::Substituted::kNo;
            if (substituted == LineCache::Substituted::kPreparedWhole) {
                out.Whole |= static_cast<std::uint16_t>(1u << i);
                continue;
            }
            if (substituted == LineCache::Substituted::kPrepared) {
                continue;
            }
            // kNo leaves the substitution to the plain path. A result that matches none of the
            // three tests goes straight on to FinishArgument.
            if (substituted == LineCache::Substituted::kNo) {
                SubstituteRaw(raw, type, variables, param);
            }
        }
        out.Literal[i] = FinishArgument(type, hadBracket, param, host, separator);
    }

    if (out.Count != action.ParamCount) {
        return platform::BlankLineJoin(
            line, FormatMessage(platform::Message(platform::msg::WrongParameterCount),
                                std::to_string(action.ParamCount)));
    }
    return std::nullopt;
}

} // namespace quarvel::engine
