#pragma once
// Windows ANSI code pages: publication text is bytes in one of them.
//
// Script and publication strings stay byte strings in their code page; they
// become Unicode only at the widget boundary (toUnicode) and host file names
// (toUtf8). Upper- and lower-casing map one byte to one byte, so the length
// of a string never changes ("ß" stays "ß"); in the double-byte code pages
// (932, 936, 949, 950) only single-byte ASCII letters change and the second
// byte of a pair is never touched.

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarvel::platform {

class CodePage {
public:
    // The code pages a publication may name: 874, 932, 936, 949, 950 and
    // 1250 to 1257.
    static bool isSupported(int number);

    // A code page by number; unsupported numbers give Windows-1252.
    static const CodePage& get(int number);

    // The code page that a font's Windows character set selects (ANSI 0,
    // EASTEUROPE 238, RUSSIAN 204, GREEK 161, TURKISH 162, HEBREW 177,
    // ARABIC 178, BALTIC 186, THAI 222, SHIFTJIS 128, GB2312 134, HANGUL 129,
    // CHINESEBIG5 136); DEFAULT (1) and any other set give the current one.
    static const CodePage& forCharset(int charset);

    int number() const { return number_; }
    bool isDoubleByte() const { return doubleByte_; }
    // True for a byte that starts a two-byte character in this code page.
    bool isLeadByte(std::uint8_t byte) const { return leadByte_[byte]; }

    QString toUnicode(std::string_view bytes) const;
    // Characters this code page cannot hold become "?", as on Windows.
    std::string fromUnicode(const QString& text) const;
    std::string toUtf8(std::string_view bytes) const;
    std::string fromUtf8(std::string_view utf8) const;

    char upper(char byte) const {
        return static_cast<char>(upper_[static_cast<std::uint8_t>(byte)]);
    }
    char lower(char byte) const {
        return static_cast<char>(lower_[static_cast<std::uint8_t>(byte)]);
    }
    std::string upper(std::string_view text) const;
    std::string lower(std::string_view text) const;

    // Comparison without regard to case: the bytes after upper-casing.
    bool equalsNoCase(std::string_view a, std::string_view b) const;
    int compareNoCase(std::string_view a, std::string_view b) const;

    explicit CodePage(int number); // prefer get(); public for containers

private:
    template <typename Map>
    std::string mapCase(std::string_view text, const Map& map) const;

    int number_;
    bool doubleByte_ = false;
    std::array<bool, 256> leadByte_{};
    std::array<char16_t, 256> toUnicode_{};                      // single-byte pages only
    std::vector<std::pair<char16_t, std::uint8_t>> fromUnicode_; // sorted by character
    std::array<std::uint8_t, 256> upper_{};
    std::array<std::uint8_t, 256> lower_{};
};

// The process-wide code page of the publication's texts (--codepage);
// Windows-1252 until set. Returns false (and keeps the old one) for an
// unsupported number.
bool SetCurrentCodePage(int number);
const CodePage& CurrentCodePage();

} // namespace quarvel::platform
