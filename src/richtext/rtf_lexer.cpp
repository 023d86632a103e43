/*
 * Cuts RTF source into tokens, one per call, moving a single position forward through the input.
 * Text runs, braces and line ends are handled in next, and a backslash hands over to controlWord.
 * takeBinary reads raw bytes from the same position, so it has to be called before the next token
 * is fetched. At the end of the input, next keeps returning End.
 */
#include "richtext/rtf_lexer.h"

#include "platform/hex_digit.h"

#include <algorithm>
#include <limits>

namespace quarvel::richtext {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::size_t kMaxNameLength = 32;

RtfToken Make(RtfTokenKind kind) {
    RtfToken token;
    token.kind = kind;
    return token;
}

} // namespace

RtfToken RtfLexer::next() {
    while (position_ < input_.size()) {
        const char c = input_[position_];
        switch (c) {
        case '{':
            ++position_;
            return Make(RtfTokenKind::GroupOpen);
        case '}':
            ++position_;
            return Make(RtfTokenKind::GroupClose);
        case '\\':
            return controlWord();
        case '\r':
        case '\n':
            ++position_; // line ends in RTF source carry no meaning
            continue;
        default: {
            const std::size_t start = position_;
            // Stops at line ends too, so "ab", a line break and "cd" come out as two text tokens.
            while (position_ < input_.size()) {
                const char t = input_[position_];
                if (t == '{' || t == '}' || t == '\\' || t == '\r' || t == '\n') {
                    break;
                }
                ++position_;
            }
            RtfToken token = Make(RtfTokenKind::Text);
            token.name = input_.substr(start, position_ - start);
            return token;
        }
        }
    }
    return Make(RtfTokenKind::End);
}

RtfToken RtfLexer::controlWord() {
    ++position_; // the backslash
    if (position_ >= input_.size()) {
        return Make(RtfTokenKind::End);
    }
    const char first = input_[position_];
    if (!IsLetter(first)) {
        ++position_;
        if (first == '\'') {
            // Two hexadecimal digits; a truncated or malformed pair yields
            // what could be read and leaves the rest as text.
            int value = 0;
            int digits = 0;
            // "\'e9" gives 14 * 16 + 9 = 233; "\'4z" gives 4 and leaves "z" as text.
            while (digits < 2 && position_ < input_.size()) {
                const int digit = platform::HexDigit(input_[position_]);
                if (digit < 0) {
                    break;
                }
                value = value * 16 + digit;
                ++digits;
                ++position_;
            }
            if (digits == 0) {
                RtfToken token = Make(RtfTokenKind::ControlSymbol); // a lone "\'": ignored
                token.name = input_.substr(position_ - 1, 1);
                return token;
            }
            RtfToken token = Make(RtfTokenKind::HexByte);
            token.number = value;
            return token;
        }
        RtfToken token = Make(RtfTokenKind::ControlSymbol);
        token.name = input_.substr(position_ - 1, 1);
        return token;
    }
    const std::size_t start = position_;
    while (position_ < input_.size() && IsLetter(input_[position_])) {
        ++position_;
    }
    RtfToken token = Make(RtfTokenKind::ControlWord);
    // A longer name is cut, but the position has passed all its letters, so the rest does not turn
    // up as text.
    token.name = input_.substr(start, std::min(position_ - start, kMaxNameLength));
    bool negative = false;
    // A "-" belongs to the number only when a digit follows; otherwise it stays in the input as
    // text.
    if (position_ < input_.size() && input_[position_] == '-' && position_ + 1 < input_.size() &&
        IsDigit(input_[position_ + 1])) {
        negative = true;
        ++position_;
    }
    if (position_ < input_.size() && IsDigit(input_[position_])) {
        std::int64_t value = 0;
        // Far above the 32-bit range, yet small enough that ten times it fits in 64 bits. Long
        // digit runs therefore cannot overflow, and 99999999999 ends up as 2147483647.
        constexpr std::int64_t kCap = std::int64_t{1} << 40;
        while (position_ < input_.size() && IsDigit(input_[position_])) {
            value = std::min(kCap, value * 10 + (input_[position_] - '0'));
            ++position_;
        }
        if (negative) {
            value = -value;
        }
        // Lets the reader tell "\b" from "\b0".
        token.hasNumber = true;
        token.number = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }
    // Just one space is taken: after "\b" and two spaces, the second one is text.
    if (position_ < input_.size() && input_[position_] == ' ') {
        ++position_; // the delimiter belongs to the control word
    }
    return token;
}

// A count beyond the end gives what is left; zero or a negative count gives nothing and does not
// move. The bytes are skipped unread, so braces and backslashes among them have no effect on later
// tokens. The result is a view into the input, not a copy.
std::string_view RtfLexer::takeBinary(std::int64_t count) {
    if (count <= 0) {
        return {};
    }
    const std::size_t available = input_.size() - position_;
    const std::size_t take = static_cast<std::size_t>(
        std::min<std::int64_t>(count, static_cast<std::int64_t>(available)));
    const std::string_view data = input_.substr(position_, take);
    position_ += take;
    return data;
}

} // namespace quarvel::richtext
