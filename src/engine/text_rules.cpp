/*
 * Folds letter case byte by byte through one table built at compile time, and supplies the texts
 * for message ids and file error codes. UpperText and EqualsNoCase use the same table, so two
 * texts compare equal exactly when their upper-cased forms are the same.
 */
#include "engine/text_rules.h"

#include <array>
#include <cstdint>

namespace quarvel::engine {
namespace {

// Windows-1252 upper case, until the platform's code-page converter is in.
constexpr std::array<std::uint8_t, 256> MakeUpperTable() {
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(i);
    for (int i = 'a'; i <= 'z'; ++i)
        table[i] = static_cast<std::uint8_t>(i - 32);
    for (int i = 0xE0; i <= 0xFE; ++i)
        if (i != 0xF7)
            table[i] = static_cast<std::uint8_t>(i - 32);
    // These four letters have their capitals at other distances than 32, so they are set one by
    // one.
    table[0x9A] = 0x8A;
    table[0x9C] = 0x8C;
    table[0x9E] = 0x8E;
    table[0xFF] = 0x9F;
    return table;
}
constexpr auto kUpper = MakeUpperTable();

char Upper(char c) {
    // char may be signed; without the cast a byte such as 0xE9 would become a negative index.
    return static_cast<char>(kUpper[static_cast<std::uint8_t>(c)]);
}

} // namespace

std::string UpperText(std::string_view text) {
    std::string out;
    AppendUpperText(out, text);
    return out;
}

void AppendUpperText(std::string& out, std::string_view text) {
    std::size_t start = out.size();
    out.append(text);
    // Starts at the old end, so what `out` already held keeps its case.
    for (std::size_t i = start; i < out.size(); ++i)
        out[i] = Upper(out[i]);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

std::string MessageText(int id) {
    switch (id) {
    case 228:
        return "Unknown";
    case 229:
        return "Cannot modify value of read-only global variable";
    case 304:
        return "Path does not exist.";
    default:
        return {};
    }
}

std::string ErrorCodeMessage(int code) {
    switch (code) {
    case 0:
        return {};
    case 2:
        return "File not found!";
    case 3:
        return "Path not found!";
    case 5:
        return "File access denied!";
    default:
        return "Unknown Error #" + std::to_string(code);
    }
}

} // namespace quarvel::engine
