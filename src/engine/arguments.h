#pragma once
// Argument preparation: from one command line to the frame every command
// implementation receives: up to ten prepared strings and a "literal" mark
// per argument (the argument began with "!" and the "!" was removed).
//
// Per argument, in this order: variables are substituted (when it holds a
// "["), a leading "!" is taken off (types ptText, ptNumber, ptValue,
// ptResourceFile, ptDataFile), numeric types are evaluated unless literal or
// a plain number, and the file types apply their file-name rules. The count
// is checked last, after every argument was prepared.

#include "engine/command_table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::engine {

class Host;
class LineCache;
class VariableStore;

struct PreparedArguments {
    std::array<std::string, kMaxParams> Param; // Param[0] is argument 1
    // An argument that is the same on every run of its line is read from the
    // line's cache instead of being copied into Param: valid while the line
    // runs, so a command that keeps an argument beyond its run copies it.
    std::array<const std::string*, kMaxParams> Kept{};
    std::array<bool, kMaxParams> Literal{};
    // Bit i: argument i+1 was evaluated to a whole number printed as plain
    // digits, so evaluating it again gives the same text.
    std::uint16_t Whole = 0;
    int Count = 0;
    // Slots from this one on are known to be empty, so that the next line
    // clears only what the last one filled.
    int Filled = kMaxParams;

    // Argument n, counted from 1; empty beyond those found.
    const std::string& P(int n) const {
        static const std::string empty;
        if (n < 1 || n > kMaxParams) {
            return empty;
}
        const std::string* kept = Kept[n - 1];
        return kept != nullptr ? *kept : Param[n - 1];
    }
    bool IsLiteral(int n) const { return n >= 1 && n <= kMaxParams && Literal[n - 1]; }
    bool IsPrintedWhole(int n) const { return n >= 1 && n <= kMaxParams && ((Whole >> (n - 1)) & 1u); }
};

// Prepares `line` for `action` into `out`. On failure returns the text of
// the script error that stops every script (the line, two CR and the
// message); the command must not run then.
std::optional<std::string> PrepareArguments(std::string_view line, const ActionRec& action,
                                            VariableStore& variables, PreparedArguments& out);
// The same with the line already split (the runner keeps each line's split),
// and with what the line keeps between its runs when `cache` is given.
std::optional<std::string> PrepareArguments(std::string_view line, const ArgumentViews& split,
                                            const ActionRec& action, VariableStore& variables,
                                            PreparedArguments& out, LineCache* cache = nullptr);

// The steps after substitution of an argument of `type`: the leading "!"
// (returns whether it was taken off), the evaluation of numeric types, the
// file-name rules.
bool FinishArgument(ParamType type, bool hadBracket, std::string& param, Host& host,
                    char separator);

// A plain number is taken as written, never evaluated: a non-empty text whose
// first character is a blank, a digit, "-", "." or the decimal separator and
// whose further characters are blanks, digits, "." or the separator.
bool IsPlainNumber(std::string_view text, char decimalSeparator);

// Replaces the first "%s" of `pattern` by `value`.
std::string FormatMessage(std::string_view pattern, std::string_view value);

} // namespace quarvel::engine
