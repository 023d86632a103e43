/*
 * Turns the bytes of an icon, cursor or animated cursor file into one picture with a hot spot.
 * DecodeCursorFile looks at the first four bytes: a RIFF file goes through FirstAnimationFrame,
 * which finds an icon file embedded in it, and that takes the same path as a plain file.
 * DecodeIconFile then picks the directory entry closest to 32 by 32 and has the imaging code
 * decode it. Input that fails a check on the way gives nullopt.
 */
#include "container/cursor_file.h"

#include "imaging/ico_decoder.h"
#include "platform/byte_reader.h"

#include <algorithm>
#include <cstdlib>

namespace quarvel::container {
namespace {

using platform::ByteReader;

constexpr std::uint16_t kIconType = 1;
constexpr std::uint16_t kCursorType = 2;
constexpr std::size_t kDirectoryEntrySize = 16;

// Puts the first letter in the lowest byte to match what u32le reads, so "RIFF" is 0x46464952. The
// array size of 5 counts the terminator and admits only four-letter literals.
std::uint32_t FourCC(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

struct IconEntry {
    int width = 0; // 0 stands for 256
    int height = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// How far an entry is from the 32 by 32 standard cursor; smaller is better.
int Distance(const IconEntry& entry) {
    // One byte cannot hold 256, so 0 stands in for it. A 48 by 48 entry scores 16 + 16 = 32, a 256
    // by 256 one 448.
    const int width = entry.width == 0 ? 256 : entry.width;
    const int height = entry.height == 0 ? 256 : entry.height;
    return std::abs(width - 32) + std::abs(height - 32);
}

std::optional<CursorPicture> DecodeIconFile(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    const std::uint16_t reserved = reader.u16le();
    const std::uint16_t type = reader.u16le();
    const std::uint16_t count = reader.u16le();
    // Requiring the whole directory up front means the loop cannot run out of bytes: 3 entries
    // need 48 after the six-byte header.
    if (!reader.ok() || reserved != 0 || (type != kIconType && type != kCursorType) || count == 0 ||
        reader.remaining() < std::size_t{count} * kDirectoryEntrySize) {
        return std::nullopt;
    }
    std::optional<IconEntry> best;
    int bestIndex = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        IconEntry entry;
        entry.width = reader.u8();
        entry.height = reader.u8();
        reader.skip(2); // colour count, reserved
        reader.skip(4); // planes and bits, or the hot spot of a cursor
        entry.size = reader.u32le();
        entry.offset = reader.u32le();
        // The offset is tested first so the subtraction cannot wrap. An entry whose data lies
        // outside the file is passed over, and the others may still serve.
        if (entry.offset > bytes.size() || entry.size == 0 ||
            entry.size > bytes.size() - entry.offset) {
            continue;
        }
        // On a tie the earlier entry stays: 16 by 16 and 48 by 48 both score 32.
        if (!best || Distance(entry) < Distance(*best)) {
            best = entry;
            // Counts skipped entries too, so it is the position in the file's directory.
            bestIndex = i;
        }
    }
    if (!reader.ok() || !best) {
        return std::nullopt;
    }

    auto decoded = imaging::DecodeIconEntry(bytes, bestIndex);
    if (!decoded) {
        return std::nullopt;
    }
    // `frame.icon` is preferred; `frame.image` is used only when that is null.
    QImage image = decoded->frame.icon.isNull() ? decoded->frame.image : decoded->frame.icon;
    if (image.isNull() || image.width() > kMaxCursorSide || image.height() > kMaxCursorSide) {
        return std::nullopt;
    }
    CursorPicture picture;
    picture.image = image.convertToFormat(QImage::Format_ARGB32);
    if (type == kCursorType) {
        // Keeps the hot spot inside the picture: x = 40 in a 32-pixel-wide image becomes 31. The
        // null check above guarantees sides of at least 1, so the clamp bounds are in order.
        picture.hotspot = QPoint(std::clamp(decoded->hotSpot.x(), 0, image.width() - 1),
                                 std::clamp(decoded->hotSpot.y(), 0, image.height() - 1));
    } else {
        // In an icon file those fields hold planes and bits, not a hot spot, so the centre is
        // taken: (16, 16) for 32 by 32.
        picture.hotspot = QPoint(image.width() / 2, image.height() / 2);
    }
    return picture;
}

// The first "icon" chunk inside the "fram" list of an animated cursor.
std::optional<std::span<const std::uint8_t>>
FirstAnimationFrame(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.u32le() != FourCC("RIFF")) {
        return std::nullopt;
    }
    // This size leaves out the eight bytes of the RIFF header itself, hence the 8 added below.
    const std::uint32_t riffSize = reader.u32le();
    if (reader.u32le() != FourCC("ACON") || !reader.ok()) {
        return std::nullopt;
    }
    // The RIFF size may lie; never walk past the real end.
    const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{riffSize} + 8);
    while (reader.ok() && reader.position() + 8 <= end) {
        const std::uint32_t id = reader.u32le();
        const std::uint32_t size = reader.u32le();
        // The loop condition keeps the position at or before `end`, so this subtraction cannot
        // wrap.
        if (size > end - reader.position()) {
            return std::nullopt;
        }
        const std::size_t chunkEnd = reader.position() + size;
        // The list type is read only from a LIST chunk with room for it. In a list of another type
        // this moves the reader by four, which does no harm because the seek below is computed
        // from `chunkEnd`.
        if (id == FourCC("LIST") && size >= 4 && reader.u32le() == FourCC("fram")) {
            while (reader.ok() && reader.position() + 8 <= chunkEnd) {
                const std::uint32_t frameId = reader.u32le();
                const std::uint32_t frameSize = reader.u32le();
                if (frameSize > chunkEnd - reader.position()) {
                    return std::nullopt;
                }
                if (frameId == FourCC("icon")) {
                    // A view into the caller's buffer, not a copy. It starts at the embedded file,
                    // which is where that file's own offsets count from.
                    return bytes.subspan(reader.position(), frameSize);
                }
                // An odd chunk has one padding byte: a size of 5 skips 6.
                reader.skip(frameSize + (frameSize & 1));
            }
            // The first "fram" list decides; later ones are not searched.
            return std::nullopt;
        }
        // Chunks are padded to an even size.
        if (!reader.seek(std::min(end, chunkEnd + (size & 1)))) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<CursorPicture> DecodeCursorFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && bytes[0] == 'R' && bytes[1] == 'I' && bytes[2] == 'F' &&
        bytes[3] == 'F') {
        auto frame = FirstAnimationFrame(bytes);
        if (!frame) {
            return std::nullopt;
        }
        // A frame that is itself a RIFF file is not unwrapped again; its first two bytes are not
        // zero, so DecodeIconFile rejects it.
        return DecodeIconFile(*frame);
    }
    return DecodeIconFile(bytes);
}

} // namespace quarvel::container
