// TIFF cases the reference corpus cannot make: broken and hostile files,
// and the header values the parameters report.

#include "imaging/tiff_decoder.h"
#include "platform/byte_writer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarvel::imaging {
namespace {

using platform::ByteWriter;

// Builds small TIFF files in memory and checks what OpenTiffDecoder makes of them: pixels,
// refusals, page count and header values. MakeTiff turns a list of Field records into bytes,
// GreyFields supplies a valid list, and the tests change that list or the finished bytes before
// opening them. Pixels are laid down first, so the strip offset of 8 in GreyFields holds whatever
// the number of fields. Entries are written in the order given, so a test that adds tags has to
// keep them ascending, as TIFF requires.
struct Field {
    std::uint16_t tag;
    std::uint16_t type;                // 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL
    std::vector<std::uint32_t> values; // RATIONAL: numerator, denominator pairs
    std::string text = {};
};

// A little-endian file: header, pixel bytes at offset 8, then one directory
// (values that do not fit in four bytes follow the directory).
std::vector<std::uint8_t> MakeTiff(const std::vector<std::uint8_t>& pixels,
                                   const std::vector<Field>& fields,
                                   std::uint32_t nextDirectory = 0) {
    ByteWriter w;
    w.append("II");
    w.u16le(42);
    // The directory follows the pixels directly: eight pixel bytes put it at offset 16, a number
    // the looping-chain test relies on.
    const std::uint32_t directory = 8 + static_cast<std::uint32_t>(pixels.size());
    w.u32le(directory);
    w.append(pixels);
    w.u16le(static_cast<std::uint16_t>(fields.size()));
    // Where the out-of-line values begin: past the two-byte entry count, twelve bytes per entry
    // and the four-byte link. With eight pixels and nine fields that is 16 + 2 + 108 + 4 = 130.
    std::uint32_t extra = directory + 2 + 12 * static_cast<std::uint32_t>(fields.size()) + 4;
    ByteWriter tail;
    for (const auto& f : fields) {
        w.u16le(f.tag);
        w.u16le(f.type);
        // The count is in units of the type, not bytes: "Letter" counts 7 because the closing zero
        // belongs to it, and the pair {118, 1} counts as one RATIONAL.
        const std::uint32_t count = f.type == 2   ? static_cast<std::uint32_t>(f.text.size() + 1)
                                    : f.type == 5 ? static_cast<std::uint32_t>(f.values.size() / 2)
                                                  : static_cast<std::uint32_t>(f.values.size());
        w.u32le(count);
        ByteWriter value;
        if (f.type == 2) {
            value.append(f.text);
            value.u8(0);
        } else {
            for (auto v : f.values) {
                f.type == 3 ? value.u16le(static_cast<std::uint16_t>(v)) : value.u32le(v);
            }
        }
        // TIFF keeps a value of up to four bytes in the entry itself, left-aligned, so the padding
        // goes behind it: SHORT 8 becomes 08 00 00 00.
        if (value.size() <= 4) {
            auto bytes = value.take();
            bytes.resize(4, 0);
            w.append(bytes);
        } else {
            // The offset has to be taken before the append, while the tail's size is still the
            // start of this value. In the parameters test, with 16 fields, "Letter" lands at 214
            // and "Scanned" at 221.
            w.u32le(extra + static_cast<std::uint32_t>(tail.size()));
            tail.append(value.bytes());
        }
    }
    w.u32le(nextDirectory);
    w.append(tail.bytes());
    return w.take();
}

// A 4 × 2 8-bit grey picture, uncompressed, one strip at offset 8.
std::vector<Field> GreyFields(std::uint32_t width = 4, std::uint32_t height = 2) {
    // Height doubles as RowsPerStrip, so the picture stays a single strip at any size, and the
    // byte count is width times height because a sample takes one byte.
    return {
        {256, 4, {width}},          // ImageWidth
        {257, 4, {height}},         // ImageLength
        {258, 3, {8}},              // BitsPerSample
        {259, 3, {1}},              // Compression: none
        {262, 3, {1}},              // Photometric: black is zero
        {273, 4, {8}},              // StripOffsets
        {277, 3, {1}},              // SamplesPerPixel
        {278, 4, {height}},         // RowsPerStrip
        {279, 4, {width * height}}, // StripByteCounts
    };
}

// Two rows of four. Pixel (1, 0) is the 50 and pixel (3, 1) the closing 1, which are the two
// values the first test looks up.
const std::vector<std::uint8_t> kGreyPixels = {0, 50, 100, 150, 200, 250, 255, 1};

TEST(TiffDecoder, ReadsAMinimalGreyPicture) {
    const auto file = MakeTiff(kGreyPixels, GreyFields());
    auto decoder = OpenTiffDecoder(file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->size(), QSize(4, 2));
    const auto frame = decoder->frame(0);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->image.format(), QImage::Format_RGB888);
    EXPECT_EQ(frame->image.pixel(1, 0), qRgb(50, 50, 50));
    EXPECT_EQ(frame->image.pixel(3, 1), qRgb(1, 1, 1));
}

TEST(TiffDecoder, BrokenFilesGiveNoPicture) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    };
    // Takes the list by value, so the caller's fields stay as they were. It replaces the values of
    // a tag already present; a tag that is not in the list changes nothing.
    auto with = [](std::vector<Field> fields, std::uint16_t tag, std::vector<std::uint32_t> v) {
        for (auto& f : fields) {
            if (f.tag == tag) {
                f.values = v;
            }
        }
        return fields;
    };
    auto truncated = MakeTiff(kGreyPixels, GreyFields());
    // Twelve bytes keep the header and four pixels, so the header still points to a directory at
    // 16, past the end.
    truncated.resize(12);
    auto tiles = GreyFields();
    // Both tags are higher than 279, so appending them keeps the directory in ascending order.
    tiles.push_back({322, 3, {16}}); // TileWidth
    tiles.push_back({323, 3, {16}}); // TileLength
    // Apart from the cut file, each case starts from the valid fields and departs from them in one
    // respect. The gigantic one needs two edits: the inner call sets LZW, the outer sets the byte
    // count to 8. Its strip therefore lies inside the file, and what is wrong is the claim that
    // eight bytes hold 268,435,456 pixels.
    const Case cases[] = {
        {"header only", truncated},
        {"strip past the end of the file", MakeTiff(kGreyPixels, with(GreyFields(), 273, {4000}))},
        {"strip shorter than its rows", MakeTiff(kGreyPixels, with(GreyFields(), 279, {5}))},
        {"tiles", MakeTiff(kGreyPixels, tiles)},
        {"unknown compression", MakeTiff(kGreyPixels, with(GreyFields(), 259, {7}))},
        {"3 bits per sample", MakeTiff(kGreyPixels, with(GreyFields(), 258, {3}))},
        {"no width",
         [&] {
             auto f = GreyFields();
             // The first entry is ImageWidth.
             f.erase(f.begin());
             return MakeTiff(kGreyPixels, f);
         }()},
        // 16384 × 16384 from eight bytes of LZW: refused before allocating.
        {"gigantic",
         MakeTiff(kGreyPixels, with(with(GreyFields(16384, 16384), 259, {5}), 279, {8}))},
        {"wider than any picture", MakeTiff(kGreyPixels, GreyFields(100000, 1))},
    };
    for (const auto& c : cases) {
        auto decoder = OpenTiffDecoder(c.file);
        // A file may be turned down when it is opened or only when its frame is decoded; either
        // counts as a refusal.
        EXPECT_TRUE(decoder == nullptr || !decoder->frame(0).has_value()) << c.name;
    }
}

// The link value 16 is the directory's own offset, 8 header bytes plus 8 pixel bytes. Following it
// blindly would never finish, yet the one real page must still be counted and decoded.
TEST(TiffDecoder, DirectoryChainThatLoopsEnds) {
    // The directory names itself as the next one.
    auto file = MakeTiff(kGreyPixels, GreyFields(), 16);
    auto decoder = OpenTiffDecoder(file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->frameCount(), 1);
    EXPECT_TRUE(decoder->frame(0).has_value());
}

TEST(TiffDecoder, ParametersCarryTheHeaderValues) {
    auto fields = GreyFields();
    fields.push_back({269, 2, {}, "Letter"});    // DocumentName
    fields.push_back({270, 2, {}, "Scanned"});   // ImageDescription
    fields.push_back({282, 5, {118, 1}});        // XResolution 118 per cm
    fields.push_back({283, 5, {300, 2}});        // YResolution 150 per cm
    fields.push_back({286, 5, {3, 2}});          // XPosition 1.5
    fields.push_back({296, 3, {3}});             // ResolutionUnit: centimetre
    fields.push_back({305, 2, {}, "Scanner 2"}); // Software
    // The added tags start at 269, below the 273 to 279 already in the list, so they must be
    // sorted in among them.
    std::sort(fields.begin(), fields.end(), [](auto& a, auto& b) { return a.tag < b.tag; });
    const auto file = MakeTiff(kGreyPixels, fields);
    auto decoder = OpenTiffDecoder(file);
    ASSERT_NE(decoder, nullptr);
    TIOParamsVals params;
    ASSERT_TRUE(decoder->describe(0, params));
    EXPECT_EQ(params.width, 4);
    EXPECT_EQ(params.height, 2);
    EXPECT_EQ(params.bitsPerSample, 8);
    EXPECT_EQ(params.samplesPerPixel, 1);
    EXPECT_EQ(params.dpiX, 300); // 118 × 2.54 = 299.7
    EXPECT_EQ(params.dpiY, 381); // 150 × 2.54
    EXPECT_EQ(params.tiff.documentName, "Letter");
    EXPECT_EQ(params.tiff.imageDescription, "Scanned");
    EXPECT_EQ(params.tiff.software, "Scanner 2");
    EXPECT_DOUBLE_EQ(params.tiff.x, 1.5);
    EXPECT_EQ(params.tiff.compression, 1);
    EXPECT_EQ(params.tiff.photometric, 1);
    // The file has one directory, so index 1 is already out of range.
    EXPECT_FALSE(decoder->describe(1, params));
}

TEST(TiffDecoder, ResolutionDefaultsTo96WhenAbsent) {
    auto decoder = OpenTiffDecoder(MakeTiff(kGreyPixels, GreyFields()));
    ASSERT_NE(decoder, nullptr);
    TIOParamsVals params;
    ASSERT_TRUE(decoder->describe(0, params));
    EXPECT_EQ(params.dpiX, 96);
    EXPECT_EQ(params.dpiY, 96);
}

} // namespace
} // namespace quarvel::imaging
