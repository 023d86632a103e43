#pragma once
// The arithmetic of numeric script arguments and the Math command, and the
// comparison of If and While.
//
// Expressions hold numbers, + - * / ^, unary minus, parentheses and the
// functions ABS ATAN COS EXP LN ROUND SIN SQRT SQR TRUNC FRAC over 64-bit
// doubles. Any failure (syntax, domain, a too deep expression) gives the
// text "Error"; argument preparation then keeps the argument as written.
// Pure functions: no host, no state.

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::engine {

inline constexpr std::string_view kEvaluationError = "Error";

// The value of `expression`, nullopt when the evaluation fails.
// `decimalSeparator` is the system's; "." is always accepted as well.
std::optional<double> EvaluateNumber(std::string_view expression, char decimalSeparator);

// The value of left + right or left - right (`op`) when both are whole
// numbers of at most 15 digits, `left` with an optional minus: the value the
// evaluation of the text "left op right" gives. nullopt for anything else.
std::optional<double> WholeSumOrDifference(std::string_view left, char op, std::string_view right,
                                           char decimalSeparator);

// `value` as text with 18 significant digits: the general format when
// `decimals` is negative, else exactly `decimals` (at most 18) digits after
// the separator.
std::string FormatNumber(double value, int decimals, char decimalSeparator);

// FormatNumber into `out` (replacing its text).
// A whole value below kWholePrintLimit in magnitude prints as its plain
// digits (no leading zero, no "-0").
inline constexpr double kWholePrintLimit = 1e15;
void FormatNumberInto(double value, int decimals, char decimalSeparator, std::string& out);

// Whether Evaluate gives `expression` back unchanged without looking further:
// a whole number written as it prints (up to 15 digits, no leading zero, no
// "-0") when no decimals are asked for.
bool EvaluatesToItself(std::string_view expression, int decimals);

// EvaluateNumber then FormatNumber; "Error" on failure.
std::string Evaluate(std::string_view expression, int decimals, char decimalSeparator);

// If/While comparison. `op` is exactly one of = <> < > <= >=; any other
// operator compares false. Sides not marked literal are upper-cased in the
// publication's code page. Numeric when both sides are non-empty, neither is
// literal and they hold only digits, blanks, "+", "-" and the decimal
// separator; otherwise the bytes are compared.
bool CompareValues(std::string_view left, std::string_view op, std::string_view right,
                   bool leftLiteral, bool rightLiteral, char decimalSeparator);

} // namespace quarvel::engine
