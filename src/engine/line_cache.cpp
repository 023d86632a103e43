/*
 * Sorts a line's arguments once by how much of their text can change between runs, then redoes
 * just the changing part. build stores finished text for the unchanging ones and cuts the others
 * into pieces where it can; substitute later joins those pieces with the current variable values,
 * or computes a plain sum directly. The pieces are views into the raw argument text, so that text
 * has to outlive their use here.
 */
#include "engine/line_cache.h"

#include "engine/arguments.h"
#include "engine/expression.h"
#include "engine/integer_text.h"
#include "platform/codepage.h"

#include <cmath>

namespace quarvel::engine {

namespace {

// Cuts `text` into literal runs and references "[name]" as the substitution
// reads it outside any name: a stray "]" ends the text. False when the text
// holds anything else ("[]", inner brackets, an unclosed "[").
template <typename Piece>
bool CutIntoPieces(std::string_view text, std::vector<Piece>& pieces) {
    auto nextBracket = [&](std::size_t pos) {
        while (pos < text.size() && text[pos] != '[' && text[pos] != ']') {
            ++pos;
        }
        return pos;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t bracket = nextBracket(pos);
        // Empty runs are left out, so "[a]+[b]" gives exactly three pieces and "[a][b]" two.
        if (bracket > pos) {
            pieces.push_back(Piece{text.substr(pos, bracket - pos), false, -1, {}});
        }
        if (bracket == text.size() || text[bracket] == ']') {
            return true;
        }
        const std::size_t close = nextBracket(bracket + 1);
        // Refuses "[a", "[a[i]]" and "[]". Pieces found before the bad bracket stay in the vector,
        // so the caller has to clear it.
        if (close == text.size() || text[close] != ']' || close == bracket + 1) {
            return false;
        }
        pieces.push_back(Piece{text.substr(bracket + 1, close - bracket - 1), true, -1, {}});
        pos = close + 1;
    }
    return true;
}

} // namespace

void LineCache::build(const ArgumentViews& split, const ActionRec& action, Host& host,
                      char separator) {
    separator_ = separator;
    codePage_ = &platform::CurrentCodePage();
    count_ = split.Count;
    for (int i = 0; i < split.Count; ++i) {
        Argument& argument = args_[i];
        // A rebuild reuses the array, so old text, pieces and variable slots must go first. The
        // fresh shape is kGeneral, which the resource-file and failed-cut paths below leave in
        // place.
        argument = Argument{};
        const ParamType type = action.type(i + 1);
        const std::string_view raw = split.Param[i];
        if (!((split.HasBracket >> i) & 1u)) {
            // The embedded files are the host's: a resource name asks each time.
            if (type == ptResourceFile) {
                continue;
            }
            argument.shape = Argument::kFixed;
            argument.text.assign(raw);
            argument.literal = FinishArgument(type, false, argument.text, host, separator_);
            // Read after FinishArgument, so the number belongs to the prepared text and not to the
            // raw one.
            argument.integer = ReadInteger(argument.text);
            argument.fixedName =
                type == ptVarName && !argument.text.empty() && !ContainsBracket(argument.text);
            continue;
        }
        if (!CutIntoPieces(raw, argument.pieces)) {
            argument.pieces.clear();
            continue;
        }
        if (type == ptVarName) {
            // In a variable name the references give their names.
            argument.shape = Argument::kFixed;
            // For example "Item[i]" becomes the name "Itemi"; the value of i plays no part.
            for (const Piece& piece : argument.pieces) {
                argument.text.append(piece.text);
            }
            argument.pieces.clear();
            argument.fixedName = !argument.text.empty();
            argument.integer = ReadInteger(argument.text);
            continue;
        }
        argument.shape = Argument::kPieces;
        for (Piece& piece : argument.pieces) {
            if (piece.reference) {
                piece.system = VariableStore::systemIndexOf(piece.text);
            }
        }
        const std::vector<Piece>& p = argument.pieces;
        // The middle piece must be the bare sign: "[a] + [b]" has " + " there and takes the
        // ordinary text route.
        if ((type == ptNumber || type == ptValue) && p.size() == 3 && p[0].reference &&
            p[2].reference && !p[1].reference && (p[1].text == "+" || p[1].text == "-")) {
            argument.sumOperator = p[1].text.front();
        }
    }
    built_ = true;
}

LineCache::Substituted LineCache::substitute(int i, VariableStore& variables, bool emptyReadsZero,
                                             std::string& param) {
    Argument& argument = args_[i];
    if (argument.shape != Argument::kPieces) {
        return Substituted::kNo;
    }
    if (argument.sumOperator != 0) {
        // Two user variables holding whole numbers: the value the evaluation
        // of their text gives, without writing and parsing the text.
        const Variable* left = variables.resolve(argument.pieces[0].text, argument.pieces[0].slot);
        const Variable* right = variables.resolve(argument.pieces[2].text, argument.pieces[2].slot);
        if (left != nullptr && right != nullptr) {
            // When either side is not a suitable whole number, control falls through to the
            // joining of pieces below, which gives the same expression as text.
            if (const std::optional<double> value = WholeSumOrDifference(
                    left->value, argument.sumOperator, right->value, separator_)) {
                FormatNumberInto(*value, -1, separator_, param);
                // With 7 and 5 the sum 12 is reported as kPreparedWhole; 999999999999999 plus 1
                // reaches the limit of 1e15 and is reported as kPrepared.
                return std::fabs(*value) < kWholePrintLimit ? Substituted::kPreparedWhole
                                                            : Substituted::kPrepared;
            }
        }
    }
    param.clear();
    // Declared outside the loop, so each reference of the argument is handed the same object.
    std::optional<LocalDateTime> clock;
    for (Piece& piece : argument.pieces) {
        if (piece.reference) {
            variables.appendValue(piece.text, piece.slot, piece.system, emptyReadsZero, param,
                                  clock);
        } else {
            param.append(piece.text);
        }
    }
    return Substituted::kText;
}

} // namespace quarvel::engine
