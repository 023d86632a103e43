/*
 * Turns text into a 32-bit integer in two stages: a loop without a copy settles short plain
 * numbers, and whatever it cannot settle goes to the strict parser, whose refusal becomes 0.
 */
#include "engine/integer_text.h"

#include <string>

namespace quarvel::engine {

std::int32_t ReadInteger(std::string_view text) {
    // Short texts of digits and an optional minus need no copy.
    if (!text.empty() && text.size() <= 9) {
        const bool negative = text.front() == '-';
        // Nine digits give at most 999999999, so this 32-bit sum cannot overflow. A lone "-"
        // leaves digitsOnly false and goes on to ParseInteger.
        std::int32_t value = 0;
        std::size_t at = negative ? 1 : 0;
        bool digitsOnly = at < text.size();
        for (; at < text.size(); ++at) {
            const char c = text[at];
            if (c < '0' || c > '9') {
                digitsOnly = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digitsOnly) {
            return negative ? -value : value;
        }
    }
    return ParseInteger(text).value_or(0);
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c != ' ') {
            digits.push_back(c);
        }
    }
    std::string_view rest = digits;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // An empty text or a sign with nothing behind it must stop here, since the digit loop would
    // run zero times and give 0.
    if (rest.empty() || rest.front() == '+' || rest.front() == '-') {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // One more than the positive maximum is let through so that "-2147483648" parses. Testing
        // after each digit also keeps long input from overflowing 64 bits.
        if (magnitude > 2147483648LL) {
            return std::nullopt;
        }
    }
    std::int64_t value = negative ? -magnitude : magnitude;
    if (value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace quarvel::engine
