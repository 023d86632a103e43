/*
 * Decides whether two texts stand in the relation that an operator text names, comparing them
 * either as numbers or as bytes. The operator is parsed first, and an unknown one makes the result
 * false. Each side not marked literal is then upper-cased through the current code page.
 * Number-like texts are compared as doubles and the rest byte by byte, both through one template,
 * so an operator means the same on either route.
 */
#include "engine/expression.h"
#include "platform/codepage.h"

#include <charconv>
#include <string>

namespace quarvel::engine {
namespace {

enum class Operator { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

std::optional<Operator> ParseOperator(std::string_view op) {
    if (op == "=") {
        return Operator::Equal;
    }
    if (op == "<>") {
        return Operator::NotEqual;
    }
    if (op == "<") {
        return Operator::Less;
    }
    if (op == ">") {
        return Operator::Greater;
    }
    if (op == "<=") {
        return Operator::LessOrEqual;
    }
    if (op == ">=") {
        return Operator::GreaterOrEqual;
    }
    return std::nullopt;
}

// Tests characters only, so "1-2" passes, and so does empty text, which the caller rules out
// first.
bool LooksNumeric(std::string_view text, char separator) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == separator)) {
            return false;
        }
    }
    return true;
}

// Keeps the digits, minus signs and decimal separators ("," and "." both
// count) and reads the rest as a number; 0 when that is none.
double NumericValue(std::string_view text, char separator) {
    std::string kept;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            kept.push_back(c);
        } else if (c == '-') {
            kept.push_back(c);
        } else if (c == '.' || c == ',' || c == separator) {
            kept.push_back('.');
        }
    }
    double value = 0;
    const char* end = kept.data() + kept.size();
    auto [stop, error] = std::from_chars(kept.data(), end, value, std::chars_format::fixed);
    // Reading must reach the end of the kept text: "1-2" stops after the 1 and gives 0, while "+1
    // 000" was reduced to "1000" and gives 1000.
    if (error != std::errc() || stop != end) {
        return 0;
    }
    return value;
}

// T needs only == and <; the other four relations swap or negate these.
template <typename T>
bool Holds(Operator op, const T& left, const T& right) {
    switch (op) {
    case Operator::Equal:
        return left == right;
    case Operator::NotEqual:
        return !(left == right);
    case Operator::Less:
        return left < right;
    case Operator::Greater:
        return right < left;
    case Operator::LessOrEqual:
        return !(right < left);
    case Operator::GreaterOrEqual:
        return !(left < right);
    }
    return false;
}

// Byte order: every byte compared as an unsigned value.
struct ByteText {
    std::string_view text;
    bool operator==(const ByteText& other) const { return text == other.text; }
    bool operator<(const ByteText& other) const {
        std::size_t n = std::min(text.size(), other.text.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Where char is signed, a byte such as 0xE9 would be negative and sort before "A"
            // without the cast.
            auto a = static_cast<unsigned char>(text[i]);
            auto b = static_cast<unsigned char>(other.text[i]);
            if (a != b) {
                return a < b;
            }
        }
        return text.size() < other.text.size();
    }
};

} // namespace

bool CompareValues(std::string_view left, std::string_view op, std::string_view right,
                   bool leftLiteral, bool rightLiteral, char decimalSeparator) {
    std::optional<Operator> which = ParseOperator(op);
    if (!which) {
        return false;
    }
    const platform::CodePage& codePage = platform::CurrentCodePage();
    std::string l = leftLiteral ? std::string(left) : codePage.upper(left);
    std::string r = rightLiteral ? std::string(right) : codePage.upper(right);
    // One literal or empty side is enough to force byte order: 10 < 9 is false as numbers but true
    // as text, because "1" sorts before "9".
    if (!l.empty() && !r.empty() && !leftLiteral && !rightLiteral &&
        LooksNumeric(l, decimalSeparator) && LooksNumeric(r, decimalSeparator)) {
        return Holds(*which, NumericValue(l, decimalSeparator), NumericValue(r, decimalSeparator));
    }
    return Holds(*which, ByteText{l}, ByteText{r});
}

} // namespace quarvel::engine
