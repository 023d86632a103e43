// GIF decoder.
//
// Reads: GIF87a and GIF89a; global and local colour tables; LZW with code
// sizes 1 to 11 and the deferred clear; interlaced frames; the graphic
// control extension (delay, transparency, disposal) and the looping
// application extension. Data cut short keeps the pixels decoded so far
// (the rest stays colour 0); an unknown block ends the walk but keeps the
// frames found before it. Not read: plain-text extensions (skipped).

#include "imaging/gif_decoder.h"

#include "imaging/decoder_registry.h"
#include "platform/byte_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quarvel::imaging {
namespace {

// Codes grow to at most 12 bits, so tables of 4096 entries can be indexed by whatever code is
// read.
constexpr int kMaxCodes = 4096;
// Each frame costs its colour table; a file of many tiny frames stays bounded.
constexpr std::size_t kMaxFrames = 8192;

// Returns an empty table when the data is cut short and leaves the reader failed, so callers check
// reader.ok() rather than the size.
std::vector<QRgb> ReadColourTable(platform::ByteReader& reader, int entries) {
    std::vector<QRgb> colours;
    auto bytes = reader.bytes(static_cast<std::size_t>(entries) * 3);
    if (!reader.ok()) {
        return colours;
    }
    colours.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        colours.push_back(qRgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]));
    }
    return colours;
}

// Walks data sub-blocks up to the zero terminator; false when cut short.
bool ReadSubBlocks(platform::ByteReader& reader,
                   std::vector<std::span<const std::uint8_t>>* blocks) {
    while (true) {
        const std::uint8_t size = reader.u8();
        if (!reader.ok()) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        auto block = reader.bytes(size);
        if (!reader.ok()) {
            // Cut inside a block: the walk ends at the end of the data.
            return false;
        }
        // Blocks gathered before a cut stay in the list, so a caller can still use them when the
        // result is false.
        if (blocks != nullptr) {
            blocks->push_back(block);
        }
    }
}

// Accepts either order of the two colours; frame() keeps the table's own order in the Mono image.
bool IsBlackAndWhite(const std::vector<QRgb>& colours) {
    if (colours.size() != 2) {
        return false;
    }
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    return (colours[0] == black && colours[1] == white) ||
           (colours[0] == white && colours[1] == black);
}

// Smallest number of bits, from 1 to 8, that can index the table: 2 entries give 1, 5 give 3 and
// 256 give 8. An empty table also gives 1.
int TableBits(std::size_t entries) {
    int bits = 1;
    while ((std::size_t{1} << bits) < entries && bits < 8) {
        ++bits;
    }
    return bits;
}

bool SniffGif(std::span<const std::uint8_t> data) {
    return data.size() >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F';
}

std::unique_ptr<ImageDecoder> OpenGif(std::span<const std::uint8_t> data,
                                      const DecodeLimits& limits) {
    return GifDecoder::Open(data, limits);
}

const DecoderRegistration kRegistration({ImageFormat::Gif, "gif", OpenGif, SniffGif});

} // namespace

// Strings are kept as chains: suffix holds a string's last byte, prefix the code of the string
// without that byte, first its opening byte and length its size. Each code read emits one string
// and, except straight after a clear, adds one entry while there is room. Nothing here clears
// `out`, so the caller passes a zeroed buffer if missing pixels are to read as 0.
void DecodeGifLzw(std::span<const std::uint8_t> subBlocks, int minimumCodeSize,
                  std::span<std::uint8_t> out) {
    // The upper bound keeps the roots, the clear code and the end code inside the tables; at 12
    // the roots alone would take all 4096 entries.
    if (minimumCodeSize < 1 || minimumCodeSize > 11 || out.empty()) {
        return;
    }
    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint8_t, kMaxCodes> first{};
    std::array<std::uint16_t, kMaxCodes> length{};

    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    for (int code = 0; code < clearCode; ++code) {
        suffix[code] = static_cast<std::uint8_t>(code);
        first[code] = static_cast<std::uint8_t>(code);
        length[code] = 1;
    }
    // One bit more than the roots need, to make room for the clear and end codes. With a minimum
    // size of 2, the roots are 0 to 3, clear is 4, end is 5, the first new entry is 6 and codes
    // start at 3 bits.
    int codeSize = minimumCodeSize + 1;
    int nextCode = clearCode + 2;
    int previous = -1;

    std::size_t position = 0;  // in subBlocks
    std::size_t blockLeft = 0; // bytes left in the current sub-block
    std::uint64_t bitBuffer = 0;
    int bitCount = 0;
    std::size_t written = 0;
    const std::size_t total = out.size();

    while (written < total) {
        // A code may straddle bytes and even sub-blocks, so size bytes are stepped over here and
        // never reach the bit buffer.
        while (bitCount < codeSize) {
            if (blockLeft == 0) {
                if (position >= subBlocks.size() || subBlocks[position] == 0) {
                    return; // data ends early: the rest stays 0
                }
                blockLeft = subBlocks[position++];
            }
            if (position >= subBlocks.size()) {
                return; // a sub-block cut short
            }
            bitBuffer |= std::uint64_t{subBlocks[position++]} << bitCount;
            bitCount += 8;
            --blockLeft;
        }
        // Codes are packed from the low bits up. With 3-bit codes, the byte 0x8C (binary 10001100)
        // yields 4, then 1, and leaves the bits 10 as the low part of the next code.
        const int code = static_cast<int>(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bitCount -= codeSize;

        // Old entries need no erasing: after a clear only roots are accepted at first, and later
        // codes may not exceed nextCode, so a stale entry is rewritten before it can be used.
        if (code == clearCode) {
            codeSize = minimumCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode) {
            return;
        }
        if (previous < 0) {
            if (code >= clearCode) {
                return; // a string code before any string exists
            }
        } else {
            if (code > nextCode) {
                return; // a code that does not exist yet
            }
            // Once 4096 entries exist the table is frozen, and codes go on being decoded with it
            // until a clear arrives.
            if (nextCode < kMaxCodes) {
                // New entry: the previous string plus the first byte of this
                // one (of the previous one when this code is the entry being made).
                prefix[nextCode] = static_cast<std::uint16_t>(previous);
                // With a minimum size of 2, the codes 1 then 6 hit the special case: entry 6 is
                // being made right now, so it becomes string 1 plus its own first byte, and the
                // output is 1, 1, 1.
                suffix[nextCode] = code == nextCode ? first[previous] : first[code];
                first[nextCode] = first[previous];
                length[nextCode] = static_cast<std::uint16_t>(length[previous] + 1);
                ++nextCode;
                // The width grows as soon as the next entry would not fit: filling entry 7 makes
                // nextCode 8, so the following code has 4 bits. It stops at 12 even when the table
                // is full.
                if (nextCode == (1 << codeSize) && codeSize < 12) {
                    ++codeSize;
                }
            }
        }
        const int emitted = code;
        // Write the string backwards from its last byte.
        const std::size_t stringLength = length[emitted];
        const std::size_t room = total - written;
        std::size_t end = stringLength; // in the string, past the byte written next
        int walk = emitted;
        // The chain starts at the last byte, so surplus bytes are skipped first. A string of 5
        // with room for 2 takes three steps back, then writes its first two bytes.
        while (end > room) { // the tail that does not fit is dropped
            walk = prefix[walk];
            --end;
        }
        std::uint8_t* target = out.data() + written;
        while (end > 0) {
            // Root codes have prefix 0, so the step after the first byte still lands inside the
            // table, and the loop ends there.
            target[--end] = suffix[walk];
            walk = prefix[walk];
        }
        written += std::min(stringLength, room);
        previous = code;
    }
}

// Reads the screen descriptor and the global table, then walks the blocks without decoding any
// pixels. The recorded frames point into `data`, which must outlive the decoder.
std::unique_ptr<GifDecoder> GifDecoder::Open(std::span<const std::uint8_t> data,
                                             const DecodeLimits& limits) {
    platform::ByteReader reader(data);
    auto signature = reader.bytes(6);
    if (!reader.ok() || signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F') {
        return nullptr;
    }
    std::unique_ptr<GifDecoder> decoder(new GifDecoder(limits));
    decoder->screenWidth_ = reader.u16le();
    decoder->screenHeight_ = reader.u16le();
    const std::uint8_t packed = reader.u8();
    const std::uint8_t backgroundIndex = reader.u8();
    reader.skip(1); // pixel aspect ratio
    if (!reader.ok()) {
        return nullptr;
    }
    std::vector<QRgb> globalColours;
    // The low three bits give the table size as a power of two: 0 means 2 entries, 7 means 256.
    // Without a table, or with an index outside it, the background stays 0.
    if (packed & 0x80) {
        globalColours = ReadColourTable(reader, 2 << (packed & 7));
        if (!reader.ok()) {
            return nullptr;
        }
        if (backgroundIndex < globalColours.size()) {
            decoder->background_ = globalColours[backgroundIndex];
        }
    }

    // The graphic control extension applies to the next image only.
    bool controlSeen = false;
    GifFrameInfo control;
    // A break inside the switch leaves only the switch, so this flag is what ends the walk.
    bool walking = true;
    while (walking && decoder->frames_.size() < kMaxFrames) {
        const std::uint8_t introducer = reader.u8();
        if (!reader.ok()) {
            break;
        }
        switch (introducer) {
        case 0x21: {
            const std::uint8_t label = reader.u8();
            if (label == 0xF9) {
                std::vector<std::span<const std::uint8_t>> blocks;
                const bool complete = ReadSubBlocks(reader, &blocks);
                // The first sub-block is used even if the extension is cut after it.
                if (!blocks.empty() && blocks[0].size() >= 4) {
                    const auto& block = blocks[0];
                    controlSeen = true;
                    control.disposal = (block[0] >> 2) & 7;
                    control.hasTransparency = (block[0] & 1) != 0;
                    // The delay is stored low byte first in hundredths of a second: bytes 10 and 0
                    // give 100 ms.
                    control.delayMs = (block[1] | block[2] << 8) * 10;
                    control.transparentIndex = block[3];
                }
                walking = complete;
            } else if (label == 0xFF) {
                std::vector<std::span<const std::uint8_t>> blocks;
                walking = ReadSubBlocks(reader, &blocks);
                // The name must fill its 11-byte block, and the next block must start with 1
                // followed by a 16-bit count. The count is kept as stored; loopCount_ stays -1 if
                // no such block is found.
                if (blocks.size() >= 2 && blocks[0].size() == 11 && blocks[1].size() >= 3 &&
                    blocks[1][0] == 1 &&
                    (std::memcmp(blocks[0].data(), "NETSCAPE2.0", 11) == 0 ||
                     std::memcmp(blocks[0].data(), "ANIMEXTS1.0", 11) == 0)) {
                    decoder->loopCount_ = blocks[1][1] | blocks[1][2] << 8;
                }
            } else {
                walking = ReadSubBlocks(reader, nullptr);
            }
            break;
        }
        case 0x2C: {
            GifFrameInfo frame = controlSeen ? control : GifFrameInfo{};
            frame.colours.clear();
            controlSeen = false;
            frame.x = reader.u16le();
            frame.y = reader.u16le();
            frame.width = reader.u16le();
            frame.height = reader.u16le();
            const std::uint8_t imagePacked = reader.u8();
            frame.interlaced = (imagePacked & 0x40) != 0;
            if (imagePacked & 0x80) {
                // A local table cut short fails the reader, and the check below then drops this
                // frame and ends the walk.
                frame.colours = ReadColourTable(reader, 2 << (imagePacked & 7));
            } else {
                frame.colours = globalColours;
            }
            frame.minimumCodeSize = reader.u8();
            if (!reader.ok()) {
                walking = false;
                break;
            }
            const std::size_t start = reader.position();
            walking = ReadSubBlocks(reader, nullptr);
            // The span keeps the size bytes and the terminator, because DecodeGifLzw() walks the
            // sub-blocks itself. A frame whose data was cut is still recorded, and then the walk
            // stops.
            frame.data = data.subspan(start, reader.position() - start);
            decoder->frames_.push_back(std::move(frame));
            break;
        }
        default: // 0x3B trailer, or something that is no block at all
            walking = false;
            break;
        }
    }
    if (decoder->frames_.empty()) {
        return nullptr;
    }
    return decoder;
}

bool GifDecoder::describe(int index, TIOParamsVals& params) const {
    if (index < 0 || index >= frameCount()) {
        return false;
    }
    const GifFrameInfo& frame = frames_[static_cast<std::size_t>(index)];
    // A frame's size is stored apart from the screen's, so it needs its own check. params is
    // untouched when this fails.
    if (!FitsLimits(frame.width, frame.height, limits_)) {
        return false;
    }
    params.width = frame.width;
    params.height = frame.height;
    params.bitsPerSample = TableBits(frame.colours.size());
    params.samplesPerPixel = 1;
    params.palette = frame.colours;
    params.imageCount = frameCount();
    params.gif.x = frame.x;
    params.gif.y = frame.y;
    params.gif.delayMs = frame.delayMs;
    params.gif.hasTransparency = frame.hasTransparency;
    params.gif.transparentIndex = frame.transparentIndex;
    // An index past the table reports black, the colour frame() gives such pixels.
    params.gif.transparentColour =
        static_cast<std::size_t>(frame.transparentIndex) < frame.colours.size()
            ? frame.colours[static_cast<std::size_t>(frame.transparentIndex)]
            : qRgb(0, 0, 0);
    params.gif.interlaced = frame.interlaced;
    params.gif.disposal = frame.disposal;
    return true;
}

std::optional<std::vector<std::uint8_t>> GifDecoder::frameIndices(int index) const {
    if (index < 0 || index >= frameCount()) {
        return std::nullopt;
    }
    const GifFrameInfo& frame = frames_[static_cast<std::size_t>(index)];
    if (!FitsLimits(frame.width, frame.height, limits_)) {
        return std::nullopt;
    }
    const auto width = static_cast<std::size_t>(frame.width);
    const auto height = static_cast<std::size_t>(frame.height);
    // Starts as zeros so that pixels missing from short data become index 0.
    std::vector<std::uint8_t> decoded(width * height, 0);
    DecodeGifLzw(frame.data, frame.minimumCodeSize, decoded);
    if (!frame.interlaced) {
        return decoded;
    }
    std::vector<std::uint8_t> rows(decoded.size());
    std::size_t source = 0;
    // Stored rows arrive in four passes. For a height of 10 they belong to rows 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9; `source` counts stored rows across all passes.
    constexpr std::size_t kStart[] = {0, 4, 2, 1};
    constexpr std::size_t kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t y = kStart[pass]; y < height; y += kStep[pass]) {
            std::memcpy(rows.data() + y * width, decoded.data() + source * width, width);
            ++source;
        }
    }
    return rows;
}

// Turns indices into colours for this frame's own rectangle. Transparent pixels keep their table
// colour here; describe() reports the transparent index and GifAnimation applies it when
// composing.
std::optional<DecodedFrame> GifDecoder::frame(int index) {
    auto indices = frameIndices(index);
    if (!indices) {
        return std::nullopt;
    }
    const GifFrameInfo& info = frames_[static_cast<std::size_t>(index)];
    const int width = info.width;
    const int height = info.height;
    DecodedFrame result;
    if (IsBlackAndWhite(info.colours)) {
        result.image = AllocateImage(width, height, QImage::Format_Mono, limits_);
        if (result.image.isNull()) {
            return std::nullopt;
        }
        result.image.setColorTable({info.colours[0], info.colours[1]});
        // The loop below only sets bits, so every pixel must start as index 0. Indices above 1
        // also stay there.
        result.image.fill(0);
        for (int y = 0; y < height; ++y) {
            uchar* row = result.image.scanLine(y);
            const std::uint8_t* source = indices->data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                if (source[x] == 1) {
                    // The leftmost pixel is the highest bit: x = 10 lands in byte 1 with mask
                    // 0x20.
                    row[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
                }
            }
        }
        return result;
    }
    result.image = AllocateImage(width, height, QImage::Format_RGB888, limits_);
    if (result.image.isNull()) {
        return std::nullopt;
    }
    // Indices past the table are black.
    std::array<std::array<uchar, 3>, 256> lookup{};
    // With 256 slots, any index byte can be looked up without a bounds check.
    for (std::size_t i = 0; i < info.colours.size() && i < lookup.size(); ++i) {
        lookup[i] = {static_cast<uchar>(qRed(info.colours[i])),
                     static_cast<uchar>(qGreen(info.colours[i])),
                     static_cast<uchar>(qBlue(info.colours[i]))};
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = result.image.scanLine(y);
        const std::uint8_t* source = indices->data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            std::memcpy(row + 3 * x, lookup[source[x]].data(), 3);
        }
    }
    return result;
}

} // namespace quarvel::imaging
