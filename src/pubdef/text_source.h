#pragma once
// Where the loader reads publication text from: the inflated bytes of a
// compressed entry in memory, or the stored bytes of an entry read straight
// from the executable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace quarvel::pubdef {

// A failed read of the publication text, with the Windows error code that
// the error-code table turns into its message (2 file not found, 100 disk
// read error).
class TextReadError : public std::runtime_error {
public:
    TextReadError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class TextSource {
public:
    virtual ~TextSource() = default;
    // Copies up to `into.size()` bytes; 0 at the end of the text. Throws
    // TextReadError on a read failure.
    virtual std::size_t read(std::span<char> into) = 0;
    virtual std::uint64_t total() const = 0;    // bytes of text
    virtual std::uint64_t consumed() const = 0; // bytes read so far
};

// Text already in memory (the caller keeps it alive).
class MemoryTextSource final : public TextSource {
public:
    explicit MemoryTextSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t read(std::span<char> into) override;
    std::uint64_t total() const override { return bytes_.size(); }
    std::uint64_t consumed() const override { return position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

// `size` bytes of a file from `offset` on, read through a stream of its own.
// Throws TextReadError when the file cannot be opened.
std::unique_ptr<TextSource> OpenFileRangeSource(const std::string& path, std::uint64_t offset,
                                                std::uint64_t size);

} // namespace quarvel::pubdef
