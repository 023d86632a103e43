/*
 * Picks apart a cartoon file held in memory: one function checks the header and yields offset and
 * frame count, the other turns that offset into the picture's bytes.
 */
#include "media/cartoon_file.h"

#include "platform/byte_reader.h"

namespace quarvel::media {

std::optional<CartoonHeader> ReadCartoonHeader(std::span<const std::uint8_t> bytes) {
    platform::ByteReader reader(bytes);
    const auto magic = reader.text(2);
    CartoonHeader header;
    header.pictureOffset = reader.u32le();
    reader.skip(4);
    header.frames = reader.u16le();
    if (!reader.ok() || magic != "SN" || header.frames < 1) {
        return std::nullopt;
    }
    return header;
}

std::span<const std::uint8_t> CartoonPictureBytes(std::span<const std::uint8_t> file,
                                                  const CartoonHeader& header) {
    if (header.pictureOffset >= file.size()) {
        return {};
    }
    // A view into `file`, not a copy, so the file's buffer must outlive it.
    return file.subspan(header.pictureOffset);
}

} // namespace quarvel::media
