#pragma once
// One registry value: its Windows type number and its bytes.

#include <cstdint>
#include <string>

namespace quarvel::platform {

struct RegistryValue {
    // Windows type numbers (REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD,
    // REG_MULTI_SZ); other numbers are kept as they come.
    static constexpr std::uint32_t String = 1;
    static constexpr std::uint32_t ExpandString = 2;
    static constexpr std::uint32_t Binary = 3;
    static constexpr std::uint32_t Dword = 4;
    static constexpr std::uint32_t MultiString = 7;

    std::uint32_t type = String;
    // Text bytes (code page, no final NUL) for the two string types; four
    // little-endian bytes for a DWORD; the raw bytes otherwise.
    std::string data;

    static RegistryValue text(std::string bytes) { return {String, std::move(bytes)}; }
    static RegistryValue dword(std::uint32_t number) {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
        }
        return {Dword, std::move(bytes)};
    }

    bool isString() const { return type == String || type == ExpandString; }
    bool isDword() const { return type == Dword && data.size() == 4; }
    std::uint32_t dwordValue() const {
        std::uint32_t number = 0;
        for (std::size_t i = 0; i < 4 && i < data.size(); ++i) {
            number |= std::uint32_t{static_cast<std::uint8_t>(data[i])} << (8 * i);
        }
        return number;
    }

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

} // namespace quarvel::platform
