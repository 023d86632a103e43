#pragma once
// What a command line keeps between its runs, so that running it again does
// no hashing and no re-splitting.
//
// Built the first time the line's arguments are prepared, per argument:
// - fixed: an argument without "[" is the same on every run: its prepared
//   text and literal mark are kept (a resource-file name still asks the
//   host each time, as the embedded files are its business);
// - pieces: an argument made of text and references "[name]" without inner
//   brackets keeps its pieces and, per reference, where the name resolved
//   (the user variable's entry, else the system variable), valid while the
//   store's generation holds: creating, removing or clearing variables
//   makes every line look again;
// - general: anything else (inner brackets "[Item[i]]", "[]", an unclosed
//   "[") is substituted from its text every time.
// A variable-name argument whose name is fixed text also keeps the entry
// its result goes to. The kept parts are rebuilt when the decimal separator
// or the code page changes.

#include "engine/command_table.h"
#include "engine/variables.h"
#include "platform/codepage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::engine {

class LineCache {
public:
    // Makes the cache fit `split` under the decimal separator `separator`
    // and the current code page.
    void ready(const ArgumentViews& split, const ActionRec& action, Host& host, char separator) {
        if (!built_ || separator_ != separator || codePage_ != &platform::CurrentCodePage()) {
            build(split, action, host, separator);
        }
    }

    // Argument i (from 0) when it is the same on every run: its prepared
    // text, and its literal mark into `literal`. nullptr otherwise.
    const std::string* fixed(int i, bool& literal) const {
        const Argument& argument = args_[i];
        if (argument.shape != Argument::kFixed) {
            return nullptr;
        }
        literal = argument.literal;
        return &argument.text;
    }
    enum class Substituted { kNo, kText, kPrepared, kPreparedWhole };
    // Argument i substituted from its pieces into `param`: kNo when it is not
    // made of pieces (the caller substitutes its text); kPrepared when the
    // argument is also fully prepared (the sum or difference of two whole
    // numbers, already evaluated); kPreparedWhole when that value is also
    // printed as a plain whole number (at most 15 digits), which evaluates to
    // itself.
    Substituted substitute(int i, VariableStore& variables, bool emptyReadsZero,
                           std::string& param);
    // The entry slot of argument n (from 1) when it names a fixed variable;
    // nullptr otherwise.
    VariableSlot* resultSlot(int n) {
        if (n < 1 || n > count_) {
            return nullptr;
        }
        Argument& argument = args_[n - 1];
        return argument.shape == Argument::kFixed && argument.fixedName ? &argument.slot : nullptr;
    }
    // The integer reading of argument n (from 1) when it is fixed.
    std::optional<std::int32_t> fixedInteger(int n) const {
        if (n < 1 || n > count_ || args_[n - 1].shape != Argument::kFixed) {
            return std::nullopt;
        }
        return args_[n - 1].integer;
    }

private:
    struct Piece {
        std::string_view text; // literal text, or the name of a reference
        bool reference = false;
        int system = -1; // the system variable a reference names, -1 none
        VariableSlot slot;
    };
    struct Argument {
        enum Shape : std::uint8_t { kGeneral, kFixed, kPieces };
        Shape shape = kGeneral;
        bool literal = false;
        bool fixedName = false;   // a variable name without brackets
        std::string text;         // kFixed: the prepared text
        std::int32_t integer = 0; // kFixed: the text read as an integer
        VariableSlot slot;        // fixedName: where the result goes
        std::vector<Piece> pieces;
        // kPieces of a numeric type written "[a]+[b]" or "[a]-[b]": the sign.
        char sumOperator = 0;
    };

    void build(const ArgumentViews& split, const ActionRec& action, Host& host, char separator);

    bool built_ = false;
    char separator_ = 0;
    const platform::CodePage* codePage_ = nullptr;
    int count_ = 0;
    std::array<Argument, kMaxParams> args_;
};

} // namespace quarvel::engine
