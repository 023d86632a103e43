// Our icon decoder against ImageMagick's decoding: icons ImageMagick writes
// (32-bit entries with alpha, several sizes) and icons assembled here from
// netpbm bitmaps (1, 4, 8 and 24 bits with an AND mask) and from a PNG.

#include "imaging/ico_decoder.h"
#include "imaging/image_view.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "reference_tools.h"

#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

using namespace reference;
namespace fs = std::filesystem;

// The `png` flag picks the path through AssembleIcon: PNG bytes go into the icon unchanged, BMP
// bytes are rewritten.
struct IconPart {
    std::vector<std::uint8_t> bytes; // a BMP file, or a PNG file
    bool png = false;
};

// Pixels left of x = 5 and above y = 3 are masked out.
bool Masked(int x, int y) {
    // In the 37 × 23 pictures this leaves a visible block of 32 × 20 pixels. Being lopsided in
    // both directions, it makes a mirrored or upside-down mask show up as an alpha mismatch.
    return x < 5 || y < 3;
}

// An icon (type 1) or cursor (type 2) file from bitmap files: the file
// header dropped, the height doubled, an AND mask appended.
std::vector<std::uint8_t> AssembleIcon(const std::vector<IconPart>& parts, int type = 1) {
    // Images keep the order of `parts`, so a part's position is also its entry index in the
    // finished file.
    std::vector<std::vector<std::uint8_t>> images;
    for (const auto& part : parts) {
        if (part.png) {
            images.push_back(part.bytes);
            continue;
        }
        platform::ByteReader reader(part.bytes);
        // Offset 10 holds the pixel offset; after it and the 4-byte header size the reader stands
        // at offset 18, where width and height follow.
        reader.seek(10);
        const std::uint32_t pixelOffset = reader.u32le();
        reader.skip(4);
        const std::int32_t width = reader.i32le();
        const std::int32_t height = reader.i32le();
        std::vector<std::uint8_t> dib(part.bytes.begin() + 14, part.bytes.end());
        (void)pixelOffset;
        // An icon's bitmap header counts the colour rows and the mask rows together, so 23 becomes
        // 46.
        const std::uint32_t doubled = static_cast<std::uint32_t>(height * 2);
        for (int i = 0; i < 4; ++i) {
            // The height sits at offset 22 of the BMP file, which is 8 once the 14-byte file
            // header is gone. It is written low byte first.
            dib[8 + i] = static_cast<std::uint8_t>(doubled >> (8 * i));
        }
        // Mask rows are padded to 32 bits: a width of 37 gives 68 / 32 = 2 words, or 8 bytes.
        const int stride = (width + 31) / 32 * 4;
        for (int stored = 0; stored < height; ++stored) {
            // Rows are stored bottom-up like the colour rows, so the first stored row is y = 22.
            const int y = height - 1 - stored;
            std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
            for (int x = 0; x < width; ++x) {
                if (Masked(x, y)) {
                    // The leftmost pixel is the highest bit, and a set bit means transparent.
                    // Below y = 3 only x = 0 to 4 are set, so the row starts with 0xF8 and the
                    // rest is zero.
                    row[static_cast<std::size_t>(x / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
            dib.insert(dib.end(), row.begin(), row.end());
        }
        images.push_back(std::move(dib));
    }
    platform::ByteWriter out;
    out.u16le(0);
    out.u16le(static_cast<std::uint16_t>(type));
    out.u16le(static_cast<std::uint16_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte directory entry per image, at 86
    // for five images. The loop below moves the offset on by each image's size, so the data must
    // be appended in the same order and without gaps.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const auto& image : images) {
        out.u8(37); // width, height, colours, reserved: only the entry's own header counts
        out.u8(23);
        out.u8(0);
        out.u8(0);
        out.u16le(type == 2 ? 4 : 1); // planes, or the hot spot's x
        out.u16le(type == 2 ? 7 : 0); // bit count, or the hot spot's y
        out.u32le(static_cast<std::uint32_t>(image.size()));
        out.u32le(offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const auto& image : images) {
        out.append(image);
    }
    return out.take();
}

// Builds the icon and the cursor afresh for each test from the same parts, so the two files differ
// only in the type and in the two fields that hold the hot spot.
class IconReference : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"convert", "ppmtobmp"}) {
            if (!HaveTool(tool)) {
                // A skip in SetUp also keeps the test body from running, so no test sees a folder
                // without its files.
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
            }
        }
        folder_ = CorpusFolder("icon");
        WriteSourcePictures(folder_);
        ASSERT_TRUE(reference::Run(Expand("ppmtobmp -bpp 1 {d}/bw.ppm > {d}/b1.bmp && ppmtobmp "
                                          "-bpp 4 {d}/c16.ppm > {d}/b4.bmp && "
                                          "ppmtobmp -bpp 8 {d}/c256.ppm > {d}/b8.bmp && ppmtobmp "
                                          "-bpp 24 {d}/photo.ppm > {d}/b24.bmp && "
                                          "convert {d}/alpha.pam PNG32:{d}/a.png",
                                          folder_)));
        // This order fixes the entry indices used by the tests: 0 to 3 are the bitmaps by rising
        // depth, 4 is the PNG.
        std::vector<IconPart> parts;
        for (const char* name : {"b1.bmp", "b4.bmp", "b8.bmp", "b24.bmp"}) {
            parts.push_back({ReadBytes(folder_ / name)});
        }
        parts.push_back({ReadBytes(folder_ / "a.png"), true});
        WriteBytes(folder_ / "built.ico", AssembleIcon(parts));
        WriteBytes(folder_ / "built.cur", AssembleIcon(parts, 2));
    }
    fs::path folder_;
};

TEST_F(IconReference, EveryEntryDecodesLikeTheReference) {
    // An empty command reuses a file that already exists: built.ico from SetUp, or im.ico, which
    // the sixth variant makes for the seventh, so those two must stay in this order. Colours under
    // fully transparent pixels are skipped, but alpha is compared for each entry.
    const Variant variants[] = {
        {"1-bit entry with mask", "", "built.ico", 0, 1, 1, true, true, true},
        {"4-bit entry with mask", "", "built.ico", 1, 4, 1, false, true, true},
        {"8-bit entry with mask", "", "built.ico", 2, 8, 1, false, true, true},
        {"24-bit entry with mask", "", "built.ico", 3, 8, 3, false, true, true},
        {"png entry", "", "built.ico", 4, 8, 4, false, true, true},
        {"imagemagick 32-bit entry, first size",
         "convert {d}/alpha.pam -define icon:auto-resize=16,48 {d}/im.ico", "im.ico", 0, 8, 3,
         false, true, true},
        {"imagemagick 32-bit entry, second size", "", "im.ico", 1, 8, 3, false, true, true},
    };
    for (const auto& variant : variants) {
        CheckAgainstReference(folder_, variant);
    }
}

TEST_F(IconReference, CursorsGiveTheirHotSpotAndTheSamePixels) {
    const auto cursor = ReadBytes(folder_ / "built.cur");
    const auto icon = ReadBytes(folder_ / "built.ico");
    for (int index = 0; index < 5; ++index) {
        auto fromCursor = DecodeIconEntry(cursor, index);
        auto fromIcon = DecodeIconEntry(icon, index);
        // Both results are dereferenced below, so a failed decode has to end the test here.
        ASSERT_TRUE(fromCursor && fromIcon) << index;
        EXPECT_EQ(fromCursor->hotSpot, QPoint(4, 7));
        EXPECT_EQ(fromIcon->hotSpot, QPoint(0, 0));
        EXPECT_EQ(fromCursor->frame.icon, fromIcon->frame.icon);
    }
    // The file has five entries, so index 5 is the first one past the end and must give no result.
    EXPECT_FALSE(DecodeIconEntry(cursor, 5));
    // A cursor is no icon to content recognition.
    TQVImageView view;
    EXPECT_FALSE(view.LoadFromStream(cursor));
}

} // namespace
} // namespace quarvel::imaging
