/*
 * Supplies publication text in pieces, either from bytes in memory or from a range of a file. Both
 * sources advance their own position with each read and return 0 once the range is used up, so a
 * caller reads until it gets 0.
 */
#include "pubdef/text_source.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace quarvel::pubdef {

std::size_t MemoryTextSource::read(std::span<char> into) {
    const std::size_t count = std::min(into.size(), bytes_.size() - position_);
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) {
        std::memcpy(into.data(), bytes_.data() + position_, count);
    }
    position_ += count;
    return count;
}

namespace {

class FileRangeSource final : public TextSource {
public:
    FileRangeSource(const std::string& path, std::uint64_t offset, std::uint64_t size)
        : stream_(path, std::ios::binary), size_(size) {
        if (!stream_) {
            throw TextReadError(2, "cannot open " + path);
        }
        stream_.seekg(static_cast<std::streamoff>(offset));
        if (!stream_) {
            throw TextReadError(100, "cannot seek in " + path);
        }
    }

    std::size_t read(std::span<char> into) override {
        const std::uint64_t left = size_ - position_;
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), left));
        // Has to come before the stream is read, because below this point zero bytes means an
        // error and not the end.
        if (want == 0) {
            return 0;
        }
        stream_.read(into.data(), static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(stream_.gcount());
        // A short read is passed on first. If the size says 100 and the file holds 60 bytes, one
        // large read returns 60 and the next one throws.
        if (got == 0) {
            // The entry claims more bytes than the file holds.
            throw TextReadError(100, "read past the end of the file");
        }
        position_ += got;
        return got;
    }
    std::uint64_t total() const override { return size_; }
    std::uint64_t consumed() const override { return position_; }

private:
    std::ifstream stream_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

} // namespace

std::unique_ptr<TextSource> OpenFileRangeSource(const std::string& path, std::uint64_t offset,
                                                std::uint64_t size) {
    return std::make_unique<FileRangeSource>(path, offset, size);
}

} // namespace quarvel::pubdef
