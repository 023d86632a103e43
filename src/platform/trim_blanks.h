#pragma once
// Script lines and publication keys ignore spaces and control bytes around
// them (tabs, stray CRs): every byte up to and including the space counts.

#include <string_view>

namespace quarvel::platform {

constexpr bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

constexpr std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankByte(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankByte(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace quarvel::platform
