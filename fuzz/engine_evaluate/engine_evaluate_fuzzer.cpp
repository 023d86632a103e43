// Evaluates arbitrary expression text and checks the evaluator's promises:
// no crash or deep recursion, and every result it prints reads back as the
// same number (the Math command evaluates its prepared argument again).
//
// Input: byte 0 is the number of decimals (signed), byte 1 picks the system
// decimal separator ("." or ","), the rest is the expression. The same text
// is also split at its first blank-separated operator for CompareValues.
#include "engine/expression.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace quarvel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const int decimals = static_cast<std::int8_t>(data[0]) % 24;
    const char separator = (data[1] & 1) ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    const std::string general = Evaluate(text, -1, separator);
    if (general != kEvaluationError) {
        // The general format prints the value so that it evaluates to itself.
        if (Evaluate(general, -1, separator) != general) {
            std::abort();
        }
        const std::string fixed = Evaluate(text, decimals, separator);
        if (fixed == kEvaluationError || !EvaluateNumber(fixed, separator)) {
            std::abort();
        }
    }

    for (std::string_view op : {"=", "<>", "<", ">", "<=", ">="}) {
        std::size_t at = text.find(op);
        if (at == std::string_view::npos) {
            continue;
        }
        std::string_view left = text.substr(0, at);
        std::string_view right = text.substr(at + op.size());
        bool less = CompareValues(left, "<", right, data[1] & 2, data[1] & 4, separator);
        bool greater = CompareValues(left, ">", right, data[1] & 2, data[1] & 4, separator);
        bool equal = CompareValues(left, "=", right, data[1] & 2, data[1] & 4, separator);
        // Exactly one of the three holds.
        if (less + greater + equal != 1) {
            std::abort();
        }
        break;
    }
    return 0;
}
