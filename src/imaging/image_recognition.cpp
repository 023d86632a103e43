/*
 * Names a picture's format from the ending of its file name or from its leading bytes, without
 * decoding anything. The content path is a ladder of signature tests in which the first match
 * returns, and many of them also ask for a minimum length. The icon test has no signature text to
 * compare, so it walks the directory entries and checks that they make sense. Both paths answer
 * Unrecognised when nothing matches.
 */
#include "imaging/image_recognition.h"

#include "platform/byte_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace quarvel::imaging {
namespace {

// The size test comes first, so a short stream is a mismatch and is not read past its end. The
// cast matters where char is signed: '\xFF' would otherwise widen to -1 and never equal the byte
// 255.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// An icon directory: reserved word 0, type 1, a non-zero count, and entries
// whose reserved byte is 0, whose size is non-zero and whose data lies after
// the directory bytes read so far.
bool LooksLikeIcon(std::span<const std::uint8_t> bytes, std::size_t wholeStreamSize) {
    // The header takes 6 bytes and an entry 16, so 22 bytes hold a one-entry directory and no
    // image data.
    if (wholeStreamSize <= 22) {
        return false;
    }
    platform::ByteReader reader(bytes);
    if (reader.u16le() != 0 || reader.u16le() != 1) {
        return false;
    }
    const int count = reader.u16le();
    if (count == 0 || !reader.ok()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        reader.skip(3); // width, height, colour count
        const std::uint8_t reserved = reader.u8();
        reader.skip(4); // planes, bit count
        const std::uint32_t dataSize = reader.u32le();
        const std::uint32_t dataOffset = reader.u32le();
        // After entry i the reader stands at 6 + 16 × (i + 1), so the first entry's data may start
        // at 22 at the earliest and the second's at 38. A count that promises more entries than
        // the bytes hold fails through ok().
        if (!reader.ok() || reserved != 0 || dataSize == 0 || dataOffset < reader.position()) {
            return false;
        }
    }
    return true;
}

} // namespace

ImageFormat FormatFromExtension(std::string_view fileName) {
    const auto dot = fileName.find_last_of('.');
    const auto separator = fileName.find_last_of("\\/:");
    // A dot in a directory name is no extension: in "pics.old\photo" the separator comes after the
    // last dot.
    if (dot == std::string_view::npos || (separator != std::string_view::npos && separator > dot)) {
        return ImageFormat::Unrecognised;
    }
    std::string extension(fileName.substr(dot));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    struct Mapping {
        std::string_view extension;
        ImageFormat format;
    };
    static constexpr std::array<Mapping, 12> kMappings{{
        {".tif", ImageFormat::Tiff},
        {".tiff", ImageFormat::Tiff},
        {".gif", ImageFormat::Gif},
        {".jpg", ImageFormat::Jpeg},
        {".jpeg", ImageFormat::Jpeg},
        {".jpe", ImageFormat::Jpeg},
        {".pcx", ImageFormat::Pcx},
        {".bmp", ImageFormat::Bitmap},
        {".ico", ImageFormat::Icon},
        {".png", ImageFormat::Png},
        {".wmf", ImageFormat::Metafile},
        {".emf", ImageFormat::Metafile},
    }};
    for (const auto& mapping : kMappings) {
        if (mapping.extension == extension) {
            return mapping.format;
        }
    }
    return ImageFormat::Unrecognised;
}

ImageFormat FormatFromContent(std::span<const std::uint8_t> stream, std::size_t position) {
    // subspan needs an offset inside the span. A position equal to the size passes and leaves an
    // empty span.
    if (position > stream.size()) {
        return ImageFormat::Unrecognised;
    }
    const auto bytes = stream.subspan(position);
    const std::size_t remaining = bytes.size();
    using namespace std::string_view_literals;

    if (StartsWith(bytes, "\xFF\xD8\xFF"sv)) {
        return ImageFormat::Jpeg;
    }
    // The sv suffix keeps the embedded NUL in the length, so five bytes are compared, not four.
    if (remaining > 12 && StartsWith(bytes, "JFIF\0"sv)) {
        return ImageFormat::Jpeg;
    }
    if (remaining > 13 && StartsWith(bytes, "GIF"sv)) {
        return ImageFormat::Gif;
    }
    if (remaining > 14 && StartsWith(bytes, "BM"sv)) {
        return ImageFormat::Bitmap;
    }
    if (remaining > 12 && StartsWith(bytes, "TIFF\0"sv)) {
        return ImageFormat::Tiff;
    }
    if (remaining > 8 && (StartsWith(bytes, "II"sv) || StartsWith(bytes, "MM"sv))) {
        return ImageFormat::Tiff;
    }
    if (remaining > 8 && StartsWith(bytes, "\x89PNG\r\n\x1A\n"sv)) {
        return ImageFormat::Png;
    }
    if (remaining > 128 && bytes[0] == 10 && bytes[1] <= 5) {
        return ImageFormat::Pcx;
    }
    if (remaining > 12 && StartsWith(bytes, "PCX2\0"sv)) {
        return ImageFormat::Pcx;
    }
    if (remaining > 4 && StartsWith(bytes, "PCX\0"sv)) {
        return ImageFormat::Pcx;
    }
    if (LooksLikeIcon(bytes, stream.size())) {
        return ImageFormat::Icon;
    }
    platform::ByteReader reader(bytes);
    if (remaining > 100 && reader.u32le() == 1 && reader.seek(40) &&
        reader.u32le() == 0x464D4520u) {
        return ImageFormat::EnhancedMetafile;
    }
    // The test above leaves the reader at 0, 4 or 44, depending on how far its conditions got, and
    // this signature is read from offset 0.
    reader.seek(0);
    if (remaining > 22 && reader.u32le() == 0x9AC6CDD7u) {
        return ImageFormat::Metafile;
    }
    return ImageFormat::Unrecognised;
}

} // namespace quarvel::imaging
