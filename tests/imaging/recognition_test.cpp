// Format recognition by extension and by content.

#include "imaging/image_recognition.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::imaging {
namespace {

// Checks that image formats are recognised by file name and by content. The first test maps names
// to formats. The second builds small byte buffers with this helper, which pads a signature with
// zeros to a chosen total length, so a rule's length threshold can be probed from both sides. The
// last test shows that recognition begins at a given position. A total below the prefix length
// leaves the prefix whole.
std::vector<std::uint8_t> Bytes(std::string_view prefix, std::size_t total) {
    std::vector<std::uint8_t> bytes(prefix.begin(), prefix.end());
    bytes.resize(std::max(total, bytes.size()), 0);
    return bytes;
}

TEST(FormatFromExtension, MapsTheKnownExtensionsInAnyCase) {
    struct Case {
        const char* name;
        ImageFormat format;
    };
    // Only what follows the last dot of the file name counts, so a dot in a folder name gives no
    // format. An .emf name maps to Metafile here, while the content rule below tells
    // EnhancedMetafile apart.
    const Case cases[] = {
        {"a.tif", ImageFormat::Tiff},         {"A.TIFF", ImageFormat::Tiff},
        {"x.Gif", ImageFormat::Gif},          {"p.jpg", ImageFormat::Jpeg},
        {"p.JPEG", ImageFormat::Jpeg},        {"p.jpe", ImageFormat::Jpeg},
        {"d.pcx", ImageFormat::Pcx},          {"C:\\Pics\\logo.BMP", ImageFormat::Bitmap},
        {"i.ico", ImageFormat::Icon},         {"p.png", ImageFormat::Png},
        {"m.wmf", ImageFormat::Metafile},     {"m.emf", ImageFormat::Metafile},
        {"c.cur", ImageFormat::Unrecognised}, {"p.jfif", ImageFormat::Unrecognised},
        {"noext", ImageFormat::Unrecognised}, {"dir.png\\file", ImageFormat::Unrecognised},
        {"", ImageFormat::Unrecognised},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFromExtension(c.name), c.format) << c.name;
    }
}

TEST(FormatFromContent, RulesDecideInOrderWithTheirLengthThresholds) {
    using namespace std::string_view_literals;
    struct Case {
        // Printed on failure to identify the row, since the bytes alone would say little.
        const char* what;
        std::vector<std::uint8_t> bytes;
        ImageFormat format;
    };
    // Icon directory: reserved 0, type 1, one entry of 40 bytes at offset 22.
    std::vector<std::uint8_t> icon = {0,  0,  1,  0, 1, 0, // header
                                      16, 16, 0,  0,       // width, height, colours, reserved
                                      1,  0,  32, 0,       // planes, bit count
                                      40, 0,  0,  0,       // data size
                                      22, 0,  0,  0};      // data offset
    // The directory takes 6 + 16 = 22 bytes and the image data 40, so 62 bytes is the exact end of
    // the data that the entry describes.
    icon.resize(62, 0);
    auto iconBadReserved = icon;
    // Byte 9 is the entry's reserved byte: 6 header bytes, then width, height and colours.
    iconBadReserved[9] = 1;
    auto iconOffsetInsideDirectory = icon;
    // Byte 18 is the low byte of the data offset; 10 would put the data inside the 22-byte
    // directory.
    iconOffsetInsideDirectory[18] = 10;
    auto emf = Bytes("\x01\0\0\0"sv, 101);
    // Spells " EMF" at offset 40, after the record type of 1 at the start; both are in place for
    // this case.
    emf[40] = 0x20, emf[41] = 0x45, emf[42] = 0x4D, emf[43] = 0x46;

    // Most signatures appear at the shortest accepted length and again one byte shorter, such as
    // GIF at 14 and 13. The sv suffix matters: it keeps the zero bytes inside a signature, where a
    // plain C string would end at the first one.
    const Case cases[] = {
        {"jpeg marker, 3 bytes", Bytes("\xFF\xD8\xFF"sv, 3), ImageFormat::Jpeg},
        {"JFIF text", Bytes("JFIF\0"sv, 13), ImageFormat::Jpeg},
        {"JFIF too short", Bytes("JFIF\0"sv, 12), ImageFormat::Unrecognised},
        {"GIF", Bytes("GIF89a"sv, 14), ImageFormat::Gif},
        {"GIF too short", Bytes("GIF89a"sv, 13), ImageFormat::Unrecognised},
        {"BM", Bytes("BM"sv, 15), ImageFormat::Bitmap},
        {"BM too short", Bytes("BM"sv, 14), ImageFormat::Unrecognised},
        {"TIFF text", Bytes("TIFF\0"sv, 13), ImageFormat::Tiff},
        {"II", Bytes("II*\0"sv, 9), ImageFormat::Tiff},
        {"MM", Bytes("MM\0*"sv, 9), ImageFormat::Tiff},
        {"MM too short", Bytes("MM\0*"sv, 8), ImageFormat::Unrecognised},
        {"PNG", Bytes("\x89PNG\r\n\x1A\n"sv, 9), ImageFormat::Png},
        {"PNG exactly 8", Bytes("\x89PNG\r\n\x1A\n"sv, 8), ImageFormat::Unrecognised},
        {"PCX header", Bytes("\x0A\x05"sv, 129), ImageFormat::Pcx},
        {"PCX version 6", Bytes("\x0A\x06"sv, 129), ImageFormat::Unrecognised},
        {"PCX header 128", Bytes("\x0A\x05"sv, 128), ImageFormat::Unrecognised},
        {"PCX2 text", Bytes("PCX2\0"sv, 13), ImageFormat::Pcx},
        {"PCX text", Bytes("PCX\0"sv, 5), ImageFormat::Pcx},
        {"icon", icon, ImageFormat::Icon},
        {"icon reserved byte set", iconBadReserved, ImageFormat::Unrecognised},
        {"icon data inside directory", iconOffsetInsideDirectory, ImageFormat::Unrecognised},
        {"enhanced metafile", emf, ImageFormat::EnhancedMetafile},
        {"placeable metafile", Bytes("\xD7\xCD\xC6\x9A"sv, 23), ImageFormat::Metafile},
        {"placeable metafile 22", Bytes("\xD7\xCD\xC6\x9A"sv, 22), ImageFormat::Unrecognised},
        {"empty", {}, ImageFormat::Unrecognised},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFromContent(c.bytes), c.format) << c.what;
    }
}

TEST(FormatFromContent, StartsAtTheGivenPosition) {
    std::vector<std::uint8_t> bytes = {'x', 'x', 0xFF, 0xD8, 0xFF};
    // From position 2 exactly three bytes remain, just enough for the JPEG marker.
    EXPECT_EQ(FormatFromContent(bytes, 2), ImageFormat::Jpeg);
    EXPECT_EQ(FormatFromContent(bytes, 0), ImageFormat::Unrecognised);
    // A position beyond the five bytes must give Unrecognised.
    EXPECT_EQ(FormatFromContent(bytes, 99), ImageFormat::Unrecognised);
}

} // namespace
} // namespace quarvel::imaging
