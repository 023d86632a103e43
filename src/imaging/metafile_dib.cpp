/*
 * Decodes a bare bitmap by building a bitmap file around it in memory and handing that to the
 * registered bitmap decoder. InfoSize finds where the header and colour table end, which gives the
 * pixel offset for the file header and the split point for a packed bitmap. A header that cannot
 * be measured, or a decoder that refuses, ends in a null image.
 */
#include "imaging/metafile_dib.h"

#include "imaging/decoder_registry.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"

namespace quarvel::imaging {
namespace {

// Bytes of the header and colour table; 0 when the header is unreadable.
std::size_t InfoSize(std::span<const std::uint8_t> info) {
    platform::ByteReader r(info);
    const std::uint32_t headerSize = r.u32le();
    if (!r.ok() || headerSize < 12 || headerSize > info.size()) {
        return 0;
    }
    if (headerSize == 12) {
        r.seek(10);
        const int bits = r.u16le();
        // Colour entries take 3 bytes after this short header, so 8 bits give 12 + 768 = 780.
        return r.ok() ? 12 + (bits <= 8 ? std::size_t{3} << bits : 0) : 0;
    }
    r.seek(14);
    const int bits = r.u16le();
    const std::uint32_t compression = r.u32le();
    r.seek(32);
    const std::uint32_t used = r.u32le();
    if (!r.ok() || used > 65536) {
        return 0;
    }
    const std::size_t colours = used != 0 ? used : (bits <= 8 ? std::size_t{1} << bits : 0);
    // Only the 40-byte header has its three colour masks behind it; longer ones hold them inside.
    const std::size_t masks = headerSize == 40 && compression == 3 ? 12 : 0;
    return headerSize + masks + 4 * colours;
}

} // namespace

QImage DecodeMetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits) {
    const std::size_t infoSize = InfoSize(info);
    if (infoSize == 0 || infoSize > info.size()) {
        return {};
    }
    // A bitmap file around the two parts, for the bitmap decoder.
    platform::ByteWriter file;
    file.append("BM");
    file.u32le(static_cast<std::uint32_t>(14 + infoSize + bits.size()));
    file.u32le(0);
    file.u32le(static_cast<std::uint32_t>(14 + infoSize));
    file.append(info.first(infoSize));
    file.append(bits);
    // Declared before the decoder so that the bytes outlive it.
    const auto bytes = file.take();
    auto decoder = OpenDecoder(ImageFormat::Bitmap, bytes);
    if (!decoder) {
        return {};
    }
    auto frame = decoder->frame(0);
    return frame ? frame->image : QImage();
}

QImage DecodePackedDib(std::span<const std::uint8_t> packed) {
    const std::size_t infoSize = InfoSize(packed);
    if (infoSize == 0 || infoSize > packed.size()) {
        return {};
    }
    return DecodeMetafileDib(packed.first(infoSize), packed.subspan(infoSize));
}

} // namespace quarvel::imaging
