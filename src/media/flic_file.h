#pragma once
// A flic file read frame by frame: the header once, then one chunk after
// the other from the first frame's position, as playback needs them. The
// bytes come from a `ByteSource` range (a disk file, or an uncompressed
// entry inside the publication's executable), so a long animation is never
// held in memory whole.

#include "container/archive.h"
#include "media/flic_decoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quarvel::media {

class FlicFile {
public:
    // The flic stored at [offset, offset + length) of `source`; null when
    // its header cannot be read or is not a flic's.
    static std::unique_ptr<FlicFile> Open(std::unique_ptr<container::ByteSource> source,
                                          std::uint64_t offset, std::uint64_t length);

    const FlicHeader& header() const { return header_; }

    // Back to the first frame.
    void rewind() { position_ = header_.firstFrameOffset; }
    // The next frame chunk (its header included) into `chunk`. Chunks of
    // other types (prefix chunks) are passed over. False at the end of the
    // file, on a read failure, or for a chunk too short to be one.
    bool nextFrame(std::vector<std::uint8_t>& chunk);

private:
    FlicFile() = default;
    // Reads out.size() bytes at `position` (relative to offset_) through the
    // read buffer: most frames are a few kilobytes, so one read serves many.
    bool read(std::uint64_t position, std::span<std::uint8_t> out);

    std::unique_ptr<container::ByteSource> source_;
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0; // relative to offset_
    FlicHeader header_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0; // relative to offset_
};

} // namespace quarvel::media
