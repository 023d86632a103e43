#pragma once
// Bounds-checked reading of outside bytes (archives, pictures, animations).
//
// Every read past the end fails instead of touching memory it does not own.
// Failure is sticky: a failed read returns zero (or an empty span) and marks
// the reader, so a parser can read a whole record and test `ok()` once.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace quarvel::platform {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return data_.size() - position_; }
    bool ok() const { return !failed_; }
    bool atEnd() const { return position_ >= data_.size(); }
    std::span<const std::uint8_t> data() const { return data_; }

    // Marks the reader as failed; parsers use it for values that are in
    // bounds but impossible.
    void fail() { failed_ = true; }

    bool seek(std::size_t position) {
        if (position > data_.size()) {
            failed_ = true;
            return false;
        }
        position_ = position;
        return true;
    }

    bool skip(std::size_t count) {
        if (count > remaining()) {
            failed_ = true;
            position_ = data_.size();
            return false;
        }
        position_ += count;
        return true;
    }

    std::span<const std::uint8_t> bytes(std::size_t count) {
        if (count > remaining()) {
            failed_ = true;
            position_ = data_.size();
            return {};
        }
        auto part = data_.subspan(position_, count);
        position_ += count;
        return part;
    }

    // The next `count` bytes as a byte string (code-page text, not UTF-8).
    std::string text(std::size_t count) {
        auto part = bytes(count);
        return {reinterpret_cast<const char*>(part.data()), part.size()};
    }

    std::uint8_t u8() {
        if (remaining() < 1) {
            return failRead<std::uint8_t>();
        }
        return data_[position_++];
    }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }

    std::uint16_t u16le() { return static_cast<std::uint16_t>(little(2)); }
    std::uint32_t u32le() { return static_cast<std::uint32_t>(little(4)); }
    std::int16_t i16le() { return static_cast<std::int16_t>(u16le()); }
    std::int32_t i32le() { return static_cast<std::int32_t>(u32le()); }
    std::uint16_t u16be() { return static_cast<std::uint16_t>(big(2)); }
    std::uint32_t u32be() { return static_cast<std::uint32_t>(big(4)); }
    std::int16_t i16be() { return static_cast<std::int16_t>(u16be()); }
    std::int32_t i32be() { return static_cast<std::int32_t>(u32be()); }

    // Reads without moving; fails like the moving reads.
    std::uint8_t peekU8() const { return remaining() >= 1 ? data_[position_] : std::uint8_t{0}; }

private:
    template <typename T>
    T failRead() {
        failed_ = true;
        position_ = data_.size();
        return T{};
    }

    std::uint64_t little(std::size_t count) {
        if (remaining() < count) {
            return failRead<std::uint64_t>();
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value |= std::uint64_t{data_[position_ + i]} << (8 * i);
        }
        position_ += count;
        return value;
    }

    std::uint64_t big(std::size_t count) {
        if (remaining() < count) {
            return failRead<std::uint64_t>();
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value = (value << 8) | data_[position_ + i];
        }
        position_ += count;
        return value;
    }

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

} // namespace quarvel::platform
