#include "engine/expression.h"

#include "platform/assign_bytes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace quarvel::engine {
namespace {

// The function table, in the order the scanner tries the names.
enum class Function { Abs, Atan, Cos, Exp, Ln, Round, Sin, Sqrt, Sqr, Trunc, Frac };
constexpr std::array<std::string_view, 11> kFunctionNames = {
    "ABS", "ATAN", "COS", "EXP", "LN", "ROUND", "SIN", "SQRT", "SQR", "TRUNC", "FRAC"};

enum class TokenKind { Plus, Minus, Times, Divide, Power, Open, Close, Number, Name, End, Bad };

struct Token {
    TokenKind kind = TokenKind::End;
    double value = 0;
    Function function = Function::Abs;
};

// Converts a number's characters as the scanner took them ("." is the
// decimal point here; the text was normalised before scanning).
bool ConvertNumber(std::string_view text, bool negativeExponent, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::string withZero;
    if (text.front() == '.') { // read as if a 0 stood before it
        withZero = "0";
        withZero.append(text);
        begin = withZero.data();
        end = begin + withZero.size();
    }
    auto [stop, error] = std::from_chars(begin, end, value);
    if (stop != end) {
        return false;
    }
    if (error == std::errc::result_out_of_range) {
        if (!negativeExponent) {
            return false;
        }
        value = 0; // too small for a double: it reads as zero
        return true;
    }
    return error == std::errc();
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Reads the next token into `token`.
    void next(Token& token) {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
        if (pos_ >= text_.size()) {
            token.kind = TokenKind::End;
            return;
        }
        char c = text_[pos_];
        if ((c >= '0' && c <= '9') || c == '.') {
            number(token);
            return;
        }
        if (c >= 'A' && c <= 'Z') {
            name(token);
            return;
        }
        ++pos_;
        switch (c) {
        case '+':
            token.kind = TokenKind::Plus;
            break;
        case '-':
            token.kind = TokenKind::Minus;
            break;
        case '*':
            token.kind = TokenKind::Times;
            break;
        case '/':
            token.kind = TokenKind::Divide;
            break;
        case '^':
            token.kind = TokenKind::Power;
            break;
        case '(':
            token.kind = TokenKind::Open;
            break;
        case ')':
            token.kind = TokenKind::Close;
            break;
        default:
            token.kind = TokenKind::Bad;
            break;
        }
    }

private:
    // Digits and points, then "E", an optional sign and at most three
    // digits. Two points, an "E" without digits or a lone "." fail.
    void number(Token& token) {
        const std::size_t start = pos_;
        int points = 0;
        for (; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '.') {
                ++points;
            } else if (c < '0' || c > '9') {
                break;
            }
        }
        bool exponentOk = true;
        bool negativeExponent = false;
        if (pos_ < text_.size() && text_[pos_] == 'E') {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                negativeExponent = text_[pos_++] == '-';
            }
            int digits = 0;
            for (; digits < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
                 ++digits) {
                ++pos_;
            }
            exponentOk = digits > 0;
        }
        std::string_view text = text_.substr(start, pos_ - start);
        token.kind = points <= 1 && exponentOk && text != "." &&
                             ConvertNumber(text, negativeExponent, token.value)
                         ? TokenKind::Number
                         : TokenKind::Bad;
    }

    // Every name of the table that matches at the current position is
    // consumed, in table order; the last one consumed is the function. So
    // SQRT is taken whole before SQR is tried.
    void name(Token& token) {
        token.kind = TokenKind::Bad;
        for (std::size_t i = 0; i < kFunctionNames.size(); ++i) {
            std::string_view name = kFunctionNames[i];
            if (pos_ < text_.size() && text_[pos_] == name.front() &&
                text_.substr(pos_).starts_with(name)) {
                pos_ += name.size();
                token.kind = TokenKind::Name;
                token.function = static_cast<Function>(i);
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

bool ApplyFunction(Function function, double x, double& result) {
    switch (function) {
    case Function::Abs:
        result = std::fabs(x);
        return true;
    case Function::Atan:
        result = std::atan(x);
        return true;
    case Function::Cos:
        result = std::cos(x);
        return true;
    case Function::Sin:
        result = std::sin(x);
        return true;
    case Function::Exp:
        if (x < -88 || x > 88) {
            return false;
        }
        result = std::exp(x);
        return true;
    case Function::Ln:
        if (!(x > 0)) {
            return false;
        }
        result = std::log(x);
        return true;
    case Function::Round: {
        if (!(std::fabs(x) <= 1e9)) {
            return false;
        }
        double floor = std::floor(x);
        double rest = x - floor;
        if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0)) {
            floor += 1;
        }
        result = floor;
        return true;
    }
    case Function::Sqrt:
        if (!(x >= 0)) {
            return false;
        }
        result = std::sqrt(x);
        return true;
    case Function::Sqr:
        if (!(std::fabs(x) <= 1e18)) {
            return false;
        }
        result = x * x;
        return true;
    case Function::Trunc:
        if (!(std::fabs(x) <= 1e9)) {
            return false;
        }
        result = std::trunc(x);
        return true;
    case Function::Frac:
        if (!(std::fabs(x) <= 1e9)) {
            return false;
        }
        result = x - std::trunc(x);
        return true;
    }
    return false;
}

// a ^ b, defined as e^(b·ln a) for a positive base within e^±88. The value
// comes from pow, which rounds correctly where e^(b·ln a) in doubles would
// lose the last digits (2^9 is exactly 512).
bool Power(double a, double b, double& result) {
    if (!(a > 0)) {
        return false;
    }
    double exponent = b * std::log(a);
    if (!(exponent >= -88 && exponent <= 88)) {
        return false;
    }
    result = std::pow(a, b);
    return true;
}

// The symbols a parse stack entry can hold: terminals shifted from the input
// and the grammar's nonterminals.
//   Expression: Expression + Term | Expression - Term | Term
//   Term:       Term * Factor | Term / Factor | Factor
//   Factor:     Unary ^ Factor | Unary
//   Unary:      - Primary | Primary
//   Primary:    number | ( Expression ) | name ( Expression )
enum class Symbol {
    Start,
    Name,
    Open,
    Close,
    Plus,
    Minus,
    Times,
    Divide,
    Power,
    Negate, // a minus in front of a primary
    Primary,
    Unary,
    Factor,
    Term,
    Expression,
};

struct Entry {
    Symbol symbol;
    double value = 0;
    Function function = Function::Abs;
};

// Shift-reduce parsing over a bounded stack. The stack holds exactly the
// symbols an LR parser of the grammar holds, so its depth is the same: the
// start entry, every shifted token and every reduced symbol take one entry,
// and an expression that needs more than 20 fails (17 nested pairs of
// parentheses around a number still fit, 18 do not). Nothing recurses, so
// no input can exhaust the native stack.
//
// The parser alternates between two phases: before an operand it shifts
// "(", names and a minus until a number arrives; after an operand it
// reduces as far as the next token allows and shifts that operator.
class Parser {
public:
    static constexpr std::size_t kStackLimit = 20;

    explicit Parser(std::string_view text) : scanner_(text) {}

    std::optional<double> run() {
        stack_[0] = {Symbol::Start};
        size_ = 1;
        scanner_.next(look_);
        for (;;) {
            switch (look_.kind) {
            case TokenKind::Number:
                // a number is shifted and becomes a Primary in the same entry
                if (!shift({Symbol::Primary, look_.value})) {
                    return std::nullopt;
                }
                scanner_.next(look_);
                switch (afterOperand()) {
                case Next::Operand:
                    break;
                case Next::Accept:
                    return stack_[1].value;
                case Next::Fail:
                    return std::nullopt;
                }
                break;
            case TokenKind::Open:
                if (!shift({Symbol::Open})) {
                    return std::nullopt;
                }
                scanner_.next(look_);
                break;
            case TokenKind::Name:
                if (!shift({Symbol::Name, 0, look_.function})) {
                    return std::nullopt;
                }
                scanner_.next(look_);
                if (look_.kind != TokenKind::Open) {
                    return std::nullopt; // a name must be followed by "("
                }
                break;
            case TokenKind::Minus:
                // a single minus only: "--3" is no expression
                if (top().symbol == Symbol::Negate || !shift({Symbol::Negate})) {
                    return std::nullopt;
                }
                scanner_.next(look_);
                break;
            default:
                return std::nullopt;
            }
        }
    }

private:
    enum class Next { Operand, Accept, Fail };

    // The top entry is a Primary. Reduces it with what lies below as far as
    // the lookahead allows, then shifts the lookahead operator (another
    // operand follows) or accepts at the end of the text.
    Next afterOperand() {
        for (;;) {
            // Primary -> Unary, taking a minus in front along
            if (below() == Symbol::Negate) {
                double value = -top().value;
                --size_;
                top() = {Symbol::Unary, value};
            } else {
                top().symbol = Symbol::Unary;
            }
            if (look_.kind == TokenKind::Power) {
                return shiftOperator(Symbol::Power);
            }
            // Unary -> Factor, then every Unary ^ Factor below (right to left)
            top().symbol = Symbol::Factor;
            while (below() == Symbol::Power) {
                double result;
                if (!Power(stack_[size_ - 3].value, top().value, result)) {
                    return Next::Fail;
                }
                size_ -= 2;
                top() = {Symbol::Factor, result};
            }
            // Factor -> Term, with a Term * Factor or Term / Factor below
            if (below() == Symbol::Times || below() == Symbol::Divide) {
                double left = stack_[size_ - 3].value;
                double right = top().value;
                if (below() == Symbol::Divide && right == 0) {
                    return Next::Fail;
                }
                double result = below() == Symbol::Times ? left * right : left / right;
                if (!std::isfinite(result)) {
                    return Next::Fail;
                }
                size_ -= 2;
                top() = {Symbol::Term, result};
            } else {
                top().symbol = Symbol::Term;
            }
            if (look_.kind == TokenKind::Times) {
                return shiftOperator(Symbol::Times);
            }
            if (look_.kind == TokenKind::Divide) {
                return shiftOperator(Symbol::Divide);
            }
            // Term -> Expression, with an Expression + Term or - Term below
            if (below() == Symbol::Plus || below() == Symbol::Minus) {
                double left = stack_[size_ - 3].value;
                double result = below() == Symbol::Plus ? left + top().value : left - top().value;
                if (!std::isfinite(result)) {
                    return Next::Fail;
                }
                size_ -= 2;
                top() = {Symbol::Expression, result};
            } else {
                top().symbol = Symbol::Expression;
            }
            if (look_.kind == TokenKind::Plus) {
                return shiftOperator(Symbol::Plus);
            }
            if (look_.kind == TokenKind::Minus) {
                return shiftOperator(Symbol::Minus);
            }
            if (look_.kind == TokenKind::End && below() == Symbol::Start) {
                return Next::Accept;
            }
            if (look_.kind != TokenKind::Close || below() != Symbol::Open) {
                return Next::Fail;
            }
            // [name] ( Expression ) -> Primary; the ")" takes an entry first
            if (!shift({Symbol::Close})) {
                return Next::Fail;
            }
            double value = stack_[size_ - 2].value;
            size_ -= 3;
            if (top().symbol == Symbol::Name) {
                if (!ApplyFunction(top().function, value, value)) {
                    return Next::Fail;
                }
                --size_;
            }
            stack_[size_++] = {Symbol::Primary, value};
            scanner_.next(look_);
        }
    }

    Next shiftOperator(Symbol symbol) {
        if (!shift({symbol})) {
            return Next::Fail;
        }
        scanner_.next(look_);
        return Next::Operand;
    }

    Entry& top() { return stack_[size_ - 1]; }
    Symbol below() const { return size_ >= 2 ? stack_[size_ - 2].symbol : Symbol::Start; }

    bool shift(Entry entry) {
        if (size_ >= kStackLimit) {
            return false;
        }
        stack_[size_++] = entry;
        return true;
    }

    Scanner scanner_;
    Token look_;
    std::array<Entry, kStackLimit> stack_;
    std::size_t size_ = 0;
};

// The decimal digits of `magnitude` and the power of ten of the first one.
struct Digits {
    std::string digits; // the significant digits, at most 18
    int exponent = 0;
};

// `magnitude` printed as d.ddd...e±x with `precision` digits.
std::string_view Scientific(double magnitude, int precision, char (&buffer)[48]) {
    int length = std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    return std::string_view(buffer, static_cast<std::size_t>(length));
}

Digits DigitsOf(std::string_view scientific) {
    Digits result;
    std::size_t mark = scientific.find('e');
    for (char c : scientific.substr(0, mark)) {
        if (c != '.') {
            result.digits.push_back(c);
        }
    }
    std::from_chars(scientific.data() + mark + 1 + (scientific[mark + 1] == '+'),
                    scientific.data() + scientific.size(), result.exponent);
    return result;
}

// 18 significant digits, so that a double's own digits show (0.1+0.2 is
// 0.300000000000000044). A value that a text of at most 15 digits already
// reproduces exactly is given by that text: a typed 0.00001 reads back as
// 1E-5, not as the 18 digits of its nearest double.
Digits SignificantDigits(double magnitude) {
    // The shortest text that reads back as the value: when it has at most
    // 15 digits, it is also what 15 correctly rounded digits give.
    char buffer[48];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t digits = shortest.find('e');
    if (digits > 1) {
        --digits; // the decimal point
    }
    if (error == std::errc() && digits <= 15) {
        return DigitsOf(shortest);
    }
    return DigitsOf(Scientific(magnitude, 18, buffer));
}

std::string FormatGeneral(double value, char separator) {
    if (value == 0) {
        return "0";
    }
    Digits d = SignificantDigits(std::fabs(value));
    std::string digits = d.digits;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out = value < 0 ? "-" : "";
    int e = d.exponent;
    if (e >= 18 || e < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(separator);
            out.append(digits, 1);
        }
        out.push_back('E');
        out.append(std::to_string(e));
        return out;
    }
    if (e >= 0) {
        std::size_t integerDigits = static_cast<std::size_t>(e) + 1;
        if (digits.size() <= integerDigits) {
            out.append(digits);
            out.append(integerDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, integerDigits);
            out.push_back(separator);
            out.append(digits, integerDigits);
        }
    } else {
        out.push_back('0');
        out.push_back(separator);
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out.append(digits);
    }
    return out;
}

std::string FormatFixed(double value, int decimals, char separator) {
    if (decimals > 18) {
        decimals = 18;
    }
    Digits d = value == 0 ? Digits{"0", 0} : SignificantDigits(std::fabs(value));
    if (d.exponent >= 18) {
        return FormatGeneral(value, separator);
    }
    std::string digits = d.digits;
    int integerDigits = d.exponent + 1;
    if (integerDigits < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
        integerDigits = 1;
    }
    std::size_t wanted = static_cast<std::size_t>(integerDigits + decimals);
    if (digits.size() > wanted) {
        bool roundUp = digits[wanted] >= '5';
        digits.resize(wanted);
        for (std::size_t i = wanted; roundUp && i > 0; --i) {
            if (digits[i - 1] == '9') {
                digits[i - 1] = '0';
            } else {
                ++digits[i - 1];
                roundUp = false;
            }
        }
        if (roundUp) {
            digits.insert(digits.begin(), '1');
            ++integerDigits;
        }
    } else {
        digits.append(wanted - digits.size(), '0');
    }
    std::string out;
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos) {
        out.push_back('-');
    }
    out.append(digits, 0, static_cast<std::size_t>(integerDigits));
    if (decimals > 0) {
        out.push_back(separator);
        out.append(digits, static_cast<std::size_t>(integerDigits));
    }
    return out;
}

// Up to 15 decimal digits at the front of `text`: their value and how many
// there were (0 when `text` does not start with a digit or holds more).
std::size_t LeadingDigits(std::string_view text, std::int64_t& value) {
    const std::size_t limit = std::min<std::size_t>(text.size(), 16);
    std::size_t count = 0;
    value = 0;
    while (count < limit && text[count] >= '0' && text[count] <= '9') {
        value = value * 10 + (text[count] - '0');
        ++count;
    }
    return count > 15 ? 0 : count;
}

// The sum or difference of two whole numbers written "a+b" or "a-b", with an
// optional minus before a and at most 15 digits each: the form counters and
// sums take. nullopt for any other text.
std::optional<double> WholeSumOrDifference(std::string_view text, char decimalSeparator) {
    const std::size_t signs = text.starts_with('-') ? 1 : 0;
    std::int64_t ignored = 0;
    const std::size_t leftDigits = LeadingDigits(text.substr(signs), ignored);
    const std::size_t op = signs + leftDigits;
    if (leftDigits == 0 || op + 1 >= text.size()) {
        return std::nullopt;
    }
    return engine::WholeSumOrDifference(text.substr(0, op), text[op], text.substr(op + 1),
                                        decimalSeparator);
}

bool IsPrintedWhole(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 15) {
        return false;
    }
    if (digits.front() == '0') {
        return digits.size() == 1 && digits.size() == text.size();
    }
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Both numbers and the result are exact in a double, and the operations are
// the parser's own (negate, then add or subtract), so the value is the one
// the full parse gives, bit for bit.
std::optional<double> WholeSumOrDifference(std::string_view left, char op, std::string_view right,
                                           char decimalSeparator) {
    if (decimalSeparator == '+' || decimalSeparator == '-' ||
        (decimalSeparator >= '0' && decimalSeparator <= '9')) {
        return std::nullopt;
    }
    if (op != '+' && op != '-') {
        return std::nullopt;
    }
    const bool negative = left.starts_with('-');
    const std::string_view leftDigits = negative ? left.substr(1) : left;
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (leftDigits.empty() || LeadingDigits(leftDigits, a) != leftDigits.size() || right.empty() ||
        LeadingDigits(right, b) != right.size()) {
        return std::nullopt;
    }
    const double first = negative ? -static_cast<double>(a) : static_cast<double>(a);
    const double second = static_cast<double>(b);
    return op == '+' ? first + second : first - second;
}

std::optional<double> EvaluateNumber(std::string_view expression, char decimalSeparator) {
    // A whole number of up to 15 digits, optionally negative, is its own
    // exact value (Math evaluates the already evaluated text once more).
    if (std::string_view digits = expression.starts_with('-') ? expression.substr(1) : expression;
        !digits.empty() && digits.size() <= 15 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t whole = 0;
        for (char c : digits) {
            whole = whole * 10 + (c - '0');
        }
        return static_cast<double>(expression.front() == '-' ? -whole : whole);
    }
    if (std::optional<double> value = WholeSumOrDifference(expression, decimalSeparator)) {
        return value;
    }
    // The prepared text: upper case, "." as the decimal point, and a 0 in
    // front of a leading "+". Short texts (nearly all) stay on the stack.
    std::array<char, 256> local;
    std::string large;
    char* text = local.data();
    if (expression.size() + 1 > local.size()) {
        large.resize(expression.size() + 1);
        text = large.data();
    }
    std::size_t length = 0;
    if (!expression.empty() && expression.front() == '+') {
        text[length++] = '0';
    }
    for (char c : expression) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c == decimalSeparator) {
            c = '.';
        }
        text[length++] = c;
    }
    return Parser(std::string_view(text, length)).run();
}

void FormatNumberInto(double value, int decimals, char decimalSeparator, std::string& out) {
    if (value == 0) {
        value = 0; // no "-0"
    }
    // Whole numbers (counters, sums) print their digits directly: below 1e15
    // every such double is exact, so the 18-digit forms hold the same digits.
    if (std::fabs(value) < kWholePrintLimit && value == std::trunc(value)) {
        char digits[24];
        const auto printed =
            std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        platform::AssignBytes(out, std::string_view(digits, printed.ptr));
        if (decimals > 0) {
            out.push_back(decimalSeparator);
            out.append(static_cast<std::size_t>(std::min(decimals, 18)), '0');
        }
        return;
    }
    out = decimals < 0 ? FormatGeneral(value, decimalSeparator)
                       : FormatFixed(value, decimals, decimalSeparator);
}

std::string FormatNumber(double value, int decimals, char decimalSeparator) {
    std::string text;
    FormatNumberInto(value, decimals, decimalSeparator, text);
    return text;
}

bool EvaluatesToItself(std::string_view expression, int decimals) {
    return decimals <= 0 && IsPrintedWhole(expression);
}

std::string Evaluate(std::string_view expression, int decimals, char decimalSeparator) {
    // A whole number already written as it would print (up to 15 digits, no
    // leading zero, no "-0") is its own result when no decimals are asked
    // for: Math evaluates the already evaluated text once more.
    if (EvaluatesToItself(expression, decimals)) {
        return std::string(expression);
    }
    std::optional<double> value = EvaluateNumber(expression, decimalSeparator);
    if (!value) {
        return std::string(kEvaluationError);
    }
    return FormatNumber(*value, decimals, decimalSeparator);
}

} // namespace quarvel::engine
