#pragma once
// The tokens of RTF: group braces, control words with their optional
// number, control symbols, hexadecimal characters and runs of plain text.
//
// The lexer never reads past the end: a truncated "\'" or a control word
// at the end of the input gives what is there. Numbers are clamped to the
// 32-bit range (a 2 GB "\picw" stays a number, never overflows); a control
// word's name is cut at 32 letters as RTF readers do.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quarvel::richtext {

enum class RtfTokenKind {
    End,
    GroupOpen,
    GroupClose,
    ControlWord,   // name, hasNumber, number
    ControlSymbol, // name holds the one character after the backslash
    HexByte,       // \'hh: number holds the byte
    Text,          // a run of plain text bytes (no braces, backslashes or line ends)
};

struct RtfToken {
    RtfTokenKind kind = RtfTokenKind::End;
    std::string_view name; // control word or symbol; the text of a Text token
    bool hasNumber = false;
    std::int32_t number = 0;
};

class RtfLexer {
public:
    explicit RtfLexer(std::string_view input) : input_(input) {}

    RtfToken next();
    // The next `count` raw bytes (the data of "\binN"); fewer at the end.
    std::string_view takeBinary(std::int64_t count);
    std::size_t position() const { return position_; }

private:
    RtfToken controlWord();

    std::string_view input_;
    std::size_t position_ = 0;
};

} // namespace quarvel::richtext
