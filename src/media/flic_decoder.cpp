/*
 * Parses a flic header, then applies frame chunks to a canvas that persists between frames.
 * ApplyFlicFrame walks a frame's sub-chunks and passes the data of each known type to its decoder,
 * which writes colour entries or pixel indices straight into the canvas. Deltas hold only what
 * differs from the picture already there, so frames must be applied in file order to the same
 * canvas. The Put helpers clip a write to its line and report whether all of it fitted; a false
 * result travels up and ends as the damaged flag.
 */
#include "media/flic_decoder.h"

#include "platform/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace quarvel::media {

namespace {

using platform::ByteReader;

enum SubChunk : std::uint16_t {
    kDeltaFlc = 7,
    kColour256 = 4,
    kColour64 = 11,
    kDeltaFli = 12,
    kBlack = 13,
    kByteRun = 15,
    kCopy = 16,
};

constexpr std::size_t kFrameHeaderSize = 16;
// A 32-bit size and a 16-bit type. The size counts these six bytes too, so a sub-chunk of size 10
// carries 4 bytes of data.
constexpr std::size_t kSubChunkHeaderSize = 6;

// Copies `source` into row bytes [x, width), as much as fits; false when
// some of it fell outside the line. Deltas copy a few bytes at a time: a
// plain loop beats a call for those.
bool PutLiteral(std::uint8_t* row, int width, int x, std::span<const std::uint8_t> source) {
    // Skips can carry x to the line's end or past it. Returning here keeps width - x from going
    // negative before it becomes unsigned.
    if (x >= width) {
        return source.empty();
    }
    const auto room = static_cast<std::size_t>(width - x);
    const std::size_t count = std::min(room, source.size());
    if (count <= 16) {
        for (std::size_t i = 0; i < count; ++i) {
            row[x + i] = source[i];
        }
    } else {
        std::memcpy(row + x, source.data(), count);
    }
    return count == source.size();
}

// Sets `count` bytes from x on, as many as fit. With width 320, x 318 and count 5, two bytes are
// set and the result is false.
bool PutRun(std::uint8_t* row, int width, int x, std::uint8_t value, int count) {
    if (x >= width) {
        return count == 0;
    }
    const int n = std::min(count, width - x);
    std::memset(row + x, value, static_cast<std::size_t>(n));
    return n == count;
}

// A run of `count` copies of the two bytes `first`, `second`.
bool PutWordRun(std::uint8_t* row, int width, int x, std::uint8_t first, std::uint8_t second,
                int count) {
    // The result depends on the unclipped `end`, the writing on `stop`. Width 7, x 4 and count 2
    // give end 8 and stop 7: one pair goes to 4 and 5, the single byte at 6 takes `first`, and the
    // answer is false.
    const int end = x + 2 * count;
    const int stop = std::min(end, width);
    if (x >= stop) {
        return end <= width;
    }
    if (first == second) {
        std::memset(row + x, first, static_cast<std::size_t>(stop - x));
        return end <= width;
    }
    const std::uint8_t pair[2] = {first, second};
    for (; x + 1 < stop; x += 2) {
        std::memcpy(row + x, pair, 2);
    }
    if (x < stop) {
        row[x] = first;
    }
    return end <= width;
}

} // namespace

std::optional<FlicHeader> ReadFlicHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFlicHeaderSize) {
        return std::nullopt;
    }
    ByteReader reader(bytes);
    FlicHeader header;
    // Each read starts where the one before ended, so the order of these lines is the layout of
    // the header.
    header.fileSize = reader.u32le();
    header.magic = reader.u16le();
    header.frames = reader.u16le();
    header.width = reader.u16le();
    header.height = reader.u16le();
    header.depth = reader.u16le();
    header.flags = reader.u16le();
    if (header.magic == kFliMagic) {
        header.frameDelayMs = reader.u16le() * 15;
        header.firstFrameOffset = kFlicHeaderSize;
    } else if (header.magic == kFlcMagic) {
        const std::uint32_t speed = reader.u32le();
        // The stored speed is unsigned 32-bit; the cap keeps the delay from turning negative as an
        // int.
        header.frameDelayMs = static_cast<int>(std::min<std::uint32_t>(speed, 0x7FFFFFFF));
        reader.seek(80);
        header.firstFrameOffset = reader.u32le();
        // Frames cannot start inside the header: writers that leave the
        // offset empty put the first frame right after it.
        if (header.firstFrameOffset < kFlicHeaderSize) {
            header.firstFrameOffset = kFlicHeaderSize;
        }
    } else {
        return std::nullopt;
    }
    // A bad size must be refused here: FlicCanvas would clamp it and give a picture of another
    // shape.
    if (!reader.ok() || header.width < 1 || header.height < 1 || header.width > kMaxFlicSide ||
        header.height > kMaxFlicSide) {
        return std::nullopt;
    }
    return header;
}

// The members are initialised in declaration order, which stride_ and pixels_ rely on. A width of
// 321 gives a stride of 324. Pixels start as index 0 and colours as opaque black, so a delta that
// comes before any full frame still has a defined picture to change.
FlicCanvas::FlicCanvas(int width, int height)
    : width_(std::clamp(width, 1, kMaxFlicSide)), height_(std::clamp(height, 1, kMaxFlicSide)),
      stride_((width_ + 3) & ~3),
      pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_)) {
    colours_.fill(0xFF000000u);
}

// Row padding is not copied, and `out` beyond the width of a row keeps its contents.
void FlicCanvas::toRgb32(std::uint32_t* out, int outStride) const {
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* in = row(y);
        std::uint32_t* line = out + static_cast<std::size_t>(y) * outStride;
        for (int x = 0; x < width_; ++x) {
            line[x] = colours_[in[x]];
        }
    }
}

// `index` runs on across packets, each skip counting from the entry after the last one written.
// Skip 2 with count 3 sets entries 2 to 4, and a next skip of 1 continues at 6. Entries stored
// before damage is found are kept.
bool DecodeColourChunk(std::span<const std::uint8_t> data, bool sixtyFourLevels,
                       FlicCanvas& canvas) {
    ByteReader reader(data);
    const int packets = reader.u16le();
    int index = 0;
    for (int packet = 0; packet < packets && reader.ok(); ++packet) {
        index += reader.u8();
        int count = reader.u8();
        // A byte cannot hold 256, so 0 stands for a full table.
        if (count == 0) {
            count = 256;
        }
        const auto rgb = reader.bytes(static_cast<std::size_t>(count) * 3);
        if (!reader.ok()) {
            return false;
        }
        for (int i = 0; i < count; ++i, ++index) {
            if (index > 255) {
                return false;
            }
            std::uint32_t r = rgb[i * 3];
            std::uint32_t g = rgb[i * 3 + 1];
            std::uint32_t b = rgb[i * 3 + 2];
            // 63 becomes 252 + 3 = 255 and 0 becomes 3. Without the mask, larger values would
            // spill into the neighbouring component.
            if (sixtyFourLevels) {
                r = ((r & 63) << 2) + 3;
                g = ((g & 63) << 2) + 3;
                b = ((b & 63) << 2) + 3;
            }
            canvas.colours()[index] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }
    return reader.ok();
}

bool DecodeByteRun(std::span<const std::uint8_t> data, FlicCanvas& canvas) {
    ByteReader reader(data);
    const int width = canvas.width();
    for (int y = 0; y < canvas.height(); ++y) {
        std::uint8_t* row = canvas.row(y);
        reader.u8(); // the packet count: lines are decoded until they are full
        int x = 0;
        while (x < width) {
            // A count of 0 leaves x alone but uses up a byte, so a line of zeros still ends when
            // the data runs out.
            const int count = reader.i8();
            if (!reader.ok()) {
                return false;
            }
            if (count > 0) {
                const std::uint8_t value = reader.u8();
                if (!reader.ok() || !PutRun(row, width, x, value, count)) {
                    return false;
                }
                x += count;
            } else if (count < 0) {
                const auto literal = reader.bytes(static_cast<std::size_t>(-count));
                if (!reader.ok() || !PutLiteral(row, width, x, literal)) {
                    return false;
                }
                x -= count;
            }
        }
    }
    return true;
}

// The data names the first line and how many follow; other lines keep the previous picture. A
// packet is a skip byte and a signed count. From x 0, skip 3 with count 2 copies two bytes to 3
// and 4, then skip 1 with count -4 repeats one byte over 6 to 9.
bool DecodeDeltaFli(std::span<const std::uint8_t> data, FlicCanvas& canvas) {
    ByteReader reader(data);
    const int width = canvas.width();
    const int first = reader.u16le();
    const int lines = reader.u16le();
    for (int line = 0; line < lines; ++line) {
        const int y = first + line;
        if (!reader.ok() || y >= canvas.height()) {
            return false;
        }
        std::uint8_t* row = canvas.row(y);
        const int packets = reader.u8();
        int x = 0;
        for (int packet = 0; packet < packets; ++packet) {
            x += reader.u8();
            const int count = reader.i8();
            if (count > 0) {
                const auto literal = reader.bytes(static_cast<std::size_t>(count));
                if (!reader.ok() || !PutLiteral(row, width, x, literal)) {
                    return false;
                }
                x += count;
            } else if (count < 0) {
                const std::uint8_t value = reader.u8();
                if (!reader.ok() || !PutRun(row, width, x, value, -count)) {
                    return false;
                }
                x -= count;
            }
            // A packet with count 0 only skips and meets neither check above, so missing data is
            // caught here.
            if (!reader.ok()) {
                return false;
            }
        }
    }
    return reader.ok();
}

// `lines` counts the lines that have packets, not those skipped over. Counts are in byte pairs but
// skips are in bytes: skip 4 with count 3 copies six bytes to 4 to 9, and count -3 repeats one
// pair there.
bool DecodeDeltaFlc(std::span<const std::uint8_t> data, FlicCanvas& canvas) {
    ByteReader reader(data);
    const int width = canvas.width();
    const int height = canvas.height();
    const int lines = reader.u16le();
    int y = 0;
    for (int line = 0; line < lines; ++line) {
        // Line-skip and last-byte words come before the packet count.
        int packets = -1;
        while (packets < 0) {
            const std::uint16_t word = reader.u16le();
            if (!reader.ok()) {
                return false;
            }
            switch (word & 0xC000) {
            case 0xC000:
                // The word is a negative line count: 0xFFFE gives 0x10000 - 0xFFFE = 2 lines down.
                y += 0x10000 - word;
                break;
            case 0x8000:
                // Packets write pairs, so a single last pixel, as on an odd width, has a word of
                // its own: 0x8005 stores 5. y stays put because this line's packets still follow.
                if (y < height) {
                    canvas.row(y)[width - 1] = static_cast<std::uint8_t>(word & 0xFF);
                }
                break;
            case 0x0000:
                // Zero packets leave the line as it is, and y still moves on.
                packets = word;
                break;
            default: // 0x4000 is not defined
                return false;
            }
        }
        if (y >= height) {
            return false;
        }
        // The packets are most of the work: read them by index, each read
        // checked against the data's end as the reader would.
        std::uint8_t* row = canvas.row(y);
        const std::span<const std::uint8_t> bytes = reader.data();
        std::size_t at = reader.position();
        int x = 0;
        for (int packet = 0; packet < packets; ++packet) {
            // `at` grows only after a length check, so this unsigned subtraction does not wrap.
            if (bytes.size() - at < 2) {
                return false;
            }
            x += bytes[at];
            const int count = static_cast<std::int8_t>(bytes[at + 1]);
            at += 2;
            if (count > 0) {
                const auto length = static_cast<std::size_t>(count) * 2;
                if (bytes.size() - at < length ||
                    !PutLiteral(row, width, x, bytes.subspan(at, length))) {
                    return false;
                }
                at += length;
                x += count * 2;
            } else if (count < 0) {
                if (bytes.size() - at < 2 ||
                    !PutWordRun(row, width, x, bytes[at], bytes[at + 1], -count)) {
                    return false;
                }
                at += 2;
                x -= count * 2;
            }
        }
        // The reader has not moved over packets read by index; without this, the next line's words
        // would come from packet data.
        reader.seek(at);
        ++y;
    }
    return true;
}

// Source lines follow each other without padding while canvas rows are a stride apart, hence one
// copy per row. With width 4, height 3 and 10 bytes, two rows and half of the third are written,
// and 10 against 12 gives false. Bytes after the picture are ignored.
bool DecodeCopy(std::span<const std::uint8_t> data, FlicCanvas& canvas) {
    const auto width = static_cast<std::size_t>(canvas.width());
    std::size_t offset = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        if (offset >= data.size()) {
            return false;
        }
        const std::size_t count = std::min(width, data.size() - offset);
        std::memcpy(canvas.row(y), data.data() + offset, count);
        offset += count;
    }
    return offset == width * static_cast<std::size_t>(canvas.height());
}

// Sets indices, not colours: the picture shows whatever entry 0 of the colour table holds.
void DecodeBlack(FlicCanvas& canvas) {
    std::fill(canvas.pixels().begin(), canvas.pixels().end(), std::uint8_t{0});
}

FrameOutcome ApplyFlicFrame(std::span<const std::uint8_t> frameChunk, FlicCanvas& canvas) {
    FrameOutcome outcome;
    ByteReader reader(frameChunk);
    const std::uint32_t size = reader.u32le();
    const std::uint16_t type = reader.u16le();
    const int chunks = reader.u16le();
    if (!reader.ok() || type != kFrameChunkType) {
        return outcome;
    }
    if (size < frameChunk.size()) {
        frameChunk = frameChunk.first(std::max<std::size_t>(size, kFrameHeaderSize));
        reader = ByteReader(frameChunk);
    }
    if (!reader.seek(kFrameHeaderSize)) {
        outcome.damaged = true;
        return outcome;
    }
    for (int chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t start = reader.position();
        if (reader.remaining() < kSubChunkHeaderSize) {
            outcome.damaged = true;
            break;
        }
        const std::uint32_t chunkSize = reader.u32le();
        const std::uint16_t chunkType = reader.u16le();
        // A size below that of the header would wrap around in the subtraction that follows.
        if (chunkSize < kSubChunkHeaderSize) {
            outcome.damaged = true;
            break;
        }
        const std::size_t length =
            std::min<std::size_t>(chunkSize - kSubChunkHeaderSize, reader.remaining());
        const auto data = reader.bytes(length);
        bool intact = length == chunkSize - kSubChunkHeaderSize;
        switch (chunkType) {
        case kColour256:
        case kColour64:
            // The decoder stands before `&& intact` so that it runs for a cut sub-chunk too; the
            // other order would skip the call. The flag is set even on failure, since some entries
            // may have changed by then.
            intact = DecodeColourChunk(data, chunkType == kColour64, canvas) && intact;
            outcome.coloursChanged = true;
            break;
        case kDeltaFlc:
            intact = DecodeDeltaFlc(data, canvas) && intact;
            outcome.pictureChanged = true;
            break;
        case kDeltaFli:
            intact = DecodeDeltaFli(data, canvas) && intact;
            outcome.pictureChanged = true;
            break;
        case kBlack:
            DecodeBlack(canvas);
            outcome.pictureChanged = true;
            break;
        case kByteRun:
            intact = DecodeByteRun(data, canvas) && intact;
            outcome.pictureChanged = true;
            break;
        case kCopy:
            intact = DecodeCopy(data, canvas) && intact;
            outcome.pictureChanged = true;
            break;
        default: // postage stamps and anything unknown
            break;
        }
        outcome.damaged = outcome.damaged || !intact;
        if (start + chunkSize > frameChunk.size()) {
            break;
        }
        // Goes by the stated size, not by what the decoder used, so a damaged or unknown sub-chunk
        // does not shift the next header.
        reader.seek(start + chunkSize);
    }
    return outcome;
}

} // namespace quarvel::media
