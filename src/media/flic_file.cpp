/*
 * Walks the chunks of a flic within a byte range and hands out its frame chunks one at a time.
 * Open checks the range and header and sets the start; nextFrame reads a chunk's head, moves
 * position_ past the chunk, then fetches it whole. Both of its reads go through a buffered window,
 * so a head and the frame behind it can share one source read.
 */
#include "media/flic_file.h"

#include "container/byte_sources.h"
#include "platform/byte_reader.h"

#include <algorithm>
#include <array>

namespace quarvel::media {

namespace {
constexpr std::uint64_t kChunkHeaderSize = 6;
constexpr std::size_t kReadBufferSize = 64 * 1024;
} // namespace

std::unique_ptr<FlicFile> FlicFile::Open(std::unique_ptr<container::ByteSource> source,
                                         std::uint64_t offset, std::uint64_t length) {
    if (source == nullptr || offset > source->size()) {
        return nullptr;
    }
    // The check above keeps this subtraction from wrapping.
    length = std::min(length, source->size() - offset);
    std::array<std::uint8_t, kFlicHeaderSize> bytes{};
    if (length < bytes.size() || !container::ReadExactly(*source, offset, bytes)) {
        return nullptr;
    }
    auto header = ReadFlicHeader(bytes);
    if (!header) {
        return nullptr;
    }
    std::unique_ptr<FlicFile> file(new FlicFile());
    file->source_ = std::move(source);
    file->offset_ = offset;
    file->length_ = length;
    file->header_ = *header;
    // Must follow the header_ assignment, which supplies the first frame's offset.
    file->rewind();
    return file;
}

bool FlicFile::nextFrame(std::vector<std::uint8_t>& chunk) {
    for (;;) {
        if (position_ >= length_ || length_ - position_ < kChunkHeaderSize) {
            return false;
        }
        std::array<std::uint8_t, kChunkHeaderSize> head{};
        if (!read(position_, head)) {
            return false;
        }
        platform::ByteReader reader(head);
        const std::uint64_t size = reader.u32le();
        const std::uint16_t type = reader.u16le();
        if (size < kChunkHeaderSize) {
            return false;
        }
        // A chunk claiming more than the file holds is read as far as it goes.
        const std::uint64_t available = std::min(size, length_ - position_);
        const std::uint64_t start = position_;
        // Moved before the chunk is read, so a frame that fails to read is not tried again by the
        // next call.
        position_ += size > length_ - position_ ? length_ - position_ : size;
        if (type != kFrameChunkType) {
            continue;
        }
        chunk.resize(available);
        return read(start, chunk);
    }
}

bool FlicFile::read(std::uint64_t position, std::span<std::uint8_t> out) {
    const bool buffered =
        position >= bufferStart_ && position - bufferStart_ + out.size() <= buffer_.size();
    if (!buffered) {
        // Large reads go straight to the source and leave the buffer as it was.
        if (out.size() > kReadBufferSize / 2) {
            return container::ReadExactly(*source_, offset_ + position, out);
        }
        buffer_.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadBufferSize, length_ - position)));
        bufferStart_ = position;
        if (buffer_.size() < out.size() ||
            !container::ReadExactly(*source_, offset_ + position, buffer_)) {
            // An empty buffer matches no later read, so half-filled contents are not taken for
            // data.
            buffer_.clear();
            return false;
        }
    }
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(position - bufferStart_), out.size(),
                out.begin());
    return true;
}

} // namespace quarvel::media
