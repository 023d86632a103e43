#pragma once
// Little- and big-endian writing into a growing byte buffer: the packer, the
// test fixtures and every encoder build their bytes with it.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quarvel::platform {

class ByteWriter {
public:
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }
    std::size_t size() const { return bytes_.size(); }

    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16le(std::uint16_t value) { little(value, 2); }
    void u32le(std::uint32_t value) { little(value, 4); }
    void i32le(std::int32_t value) { little(static_cast<std::uint32_t>(value), 4); }
    void u16be(std::uint16_t value) { big(value, 2); }
    void u32be(std::uint32_t value) { big(value, 4); }
    void append(std::span<const std::uint8_t> data) {
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }
    void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    // Overwrites four bytes already written (offsets filled in afterwards).
    void patchU32le(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes_.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

private:
    void little(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    void big(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    std::vector<std::uint8_t> bytes_;
};

} // namespace quarvel::platform
