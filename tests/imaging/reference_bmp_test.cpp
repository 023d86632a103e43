// Our BMP decoder against ImageMagick's decoding of files written by netpbm,
// ImageMagick and, for variants no tool writes, rewritten from their output.

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "reference_tools.h"

#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

using namespace reference;
namespace fs = std::filesystem;

// Produces BMP files in many header, depth and compression variants and compares their decoding
// with a reference. Command-line tools write the first group; the functions here then turn some of
// those files into further variants by moving header bytes, rows or pixel codes. Layout reads the
// fields these functions need, and PatchU32 corrects sizes and offsets afterwards. The fixture
// prepares the folder, and the rewriting must come after the commands that create its input files.
struct BmpLayout {
    std::uint32_t pixelOffset;
    std::uint32_t headerSize;
    std::int32_t width;
    std::int32_t height;
    int bitCount;
};

// Reads the fields in file order from offset 10: pixel offset, header size at 14, width at 18,
// height at 22 and bit count at 28. Width, height and bit count hold only for headers of 40 bytes
// or more; with the 12-byte OS/2 header, just the first two fields are meaningful.
BmpLayout Layout(const std::vector<std::uint8_t>& bytes) {
    platform::ByteReader reader(bytes);
    reader.seek(10);
    BmpLayout layout{};
    layout.pixelOffset = reader.u32le();
    layout.headerSize = reader.u32le();
    layout.width = reader.i32le();
    layout.height = reader.i32le();
    // Steps over the 16-bit plane count between height and bit count.
    reader.skip(2);
    layout.bitCount = reader.u16le();
    return layout;
}

// Overwrites four bytes in place, lowest first, so 66 becomes 42 00 00 00 in hex. The buffer must
// already reach at + 4, as nothing is resized.
void PatchU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The same picture stored top-down (negative height, rows reversed).
std::vector<std::uint8_t> TopDown(const std::vector<std::uint8_t>& bytes) {
    const BmpLayout layout = Layout(bytes);
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, 16 bytes.
    const std::size_t stride = (layout.width * layout.bitCount + 31) / 32 * 4;
    // Everything before the pixels, palette included, is kept as it is.
    std::vector<std::uint8_t> result(bytes.begin(), bytes.begin() + layout.pixelOffset);
    // Offset 22 is the height field; its negative sign is what marks the rows as top-down.
    PatchU32(result, 22, static_cast<std::uint32_t>(-layout.height));
    // A bottom-up file stores the top row last, so copying from the last stored row backwards puts
    // the top row first. The input must have a positive height, or no row is copied.
    for (int row = layout.height - 1; row >= 0; --row) {
        auto start = bytes.begin() + layout.pixelOffset + row * stride;
        result.insert(result.end(), start, start + stride);
    }
    return result;
}

// The 40-byte header widened to the 64-byte OS/2 2.x header (the extra
// fields are zero: units, reserved, recording, rendering, sizes, encoding).
std::vector<std::uint8_t> Os2Version2(const std::vector<std::uint8_t>& bytes) {
    // 54 bytes are the 14-byte file header and the 40-byte info header; the palette starts right
    // after them.
    std::vector<std::uint8_t> result(bytes.begin(), bytes.begin() + 54);
    result.insert(result.end(), 24, 0);
    result.insert(result.end(), bytes.begin() + 54, bytes.end());
    PatchU32(result, 2, static_cast<std::uint32_t>(result.size()));
    // The inserted 24 bytes push palette and pixels back. With a full 256-entry palette the pixel
    // offset goes from 54 + 1024 = 1078 to 1102.
    PatchU32(result, 10, Layout(bytes).pixelOffset + 24);
    PatchU32(result, 14, 64);
    return result;
}

// A V5 bit-field file rewritten with the 40-byte header and the three
// masks after it.
std::vector<std::uint8_t> BitFieldsAfterShortHeader(const std::vector<std::uint8_t>& bytes) {
    const BmpLayout layout = Layout(bytes);
    std::vector<std::uint8_t> result(bytes.begin(), bytes.begin() + 54);
    // In the V5 header the three masks sit directly behind the first 40 bytes, at 54 to 65, which
    // is also where a short header expects them. The compression field is copied unchanged, so the
    // file still declares bit fields.
    result.insert(result.end(), bytes.begin() + 54, bytes.begin() + 66); // masks
    // Leaves out the rest of the V5 header, so the pixels now begin at 54 + 12 = 66.
    result.insert(result.end(), bytes.begin() + layout.pixelOffset, bytes.end());
    PatchU32(result, 2, static_cast<std::uint32_t>(result.size()));
    PatchU32(result, 10, 66);
    PatchU32(result, 14, 40);
    return result;
}

// Re-encodes an uncompressed 4- or 8-bit file as RLE4/RLE8 with encoded
// runs (for 4 bits: alternating pairs), absolute runs and single pixels.
std::vector<std::uint8_t> RunLengthCoded(const std::vector<std::uint8_t>& bytes) {
    const BmpLayout layout = Layout(bytes);
    const bool four = layout.bitCount == 4;
    const std::size_t stride = (layout.width * layout.bitCount + 31) / 32 * 4;
    platform::ByteWriter codes;
    // Rows are coded in stored order, bottom row first, which is the order RLE data uses too.
    for (int row = 0; row < layout.height; ++row) {
        std::vector<int> pixels;
        for (int x = 0; x < layout.width; ++x) {
            // A 4-bit byte holds two pixels, the left one in the high half.
            const std::uint8_t byte = bytes[layout.pixelOffset + row * stride + (four ? x / 2 : x)];
            pixels.push_back(four ? (x % 2 == 0 ? byte >> 4 : byte & 15) : byte);
        }
        // Returns how many pixels from i one encoded run can cover, at most 255 because the count
        // is a single byte. For 4 bits each pixel is compared with the first or second of the run
        // in turn: 3 7 3 7 7 gives 4. Any two neighbouring 4-bit pixels thus count as a run of 2,
        // so only 3 or more is treated as worthwhile.
        auto runAt = [&](std::size_t i) {
            std::size_t length = 1;
            while (i + length < pixels.size() && length < 255 &&
                   pixels[i + length] == pixels[i + (four ? length % 2 : 0)]) {
                ++length;
            }
            return length;
        };
        std::size_t i = 0;
        while (i < pixels.size()) {
            const std::size_t run = runAt(i);
            if (run >= 3) {
                // An encoded run is a count and a value; the 4-bit run 3 7 3 7 is written as 04
                // 37.
                codes.u8(static_cast<std::uint8_t>(run));
                codes.u8(static_cast<std::uint8_t>(
                    four ? pixels[i] << 4 | pixels[i + 1 < pixels.size() ? i + 1 : i] : pixels[i]));
                i += run;
                continue;
            }
            std::size_t end = i;
            // Collects pixels until a run of 3 or more begins. The pixel at i has already failed
            // that test, so end moves on by at least one and the outer loop makes progress.
            while (end < pixels.size() && end - i < 255 && runAt(end) < 3) {
                ++end;
            }
            const std::size_t count = end - i;
            // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and delta,
            // so an absolute run needs at least three pixels. Shorter stretches become runs of
            // length one.
            if (count < 3) {
                for (; i < end; ++i) {
                    codes.u8(1);
                    codes.u8(static_cast<std::uint8_t>(four ? pixels[i] << 4 : pixels[i]));
                }
                continue;
            }
            codes.u8(0);
            codes.u8(static_cast<std::uint8_t>(count));
            std::size_t written = 0;
            for (std::size_t k = i; k < end; k += four ? 2 : 1) {
                codes.u8(static_cast<std::uint8_t>(
                    four ? pixels[k] << 4 | (k + 1 < end ? pixels[k + 1] : 0) : pixels[k]));
                ++written;
            }
            // Absolute runs are padded to an even number of bytes: five 4-bit pixels take three
            // bytes and one zero.
            if (written % 2 != 0) {
                codes.u8(0);
            }
            i = end;
        }
        codes.u8(0);
        // 0 0 ends a row, and 0 1 ends the bitmap after the last one.
        codes.u8(row + 1 == layout.height ? 1 : 0);
    }
    std::vector<std::uint8_t> result(bytes.begin(), bytes.begin() + layout.pixelOffset);
    result.insert(result.end(), codes.bytes().begin(), codes.bytes().end());
    PatchU32(result, 2, static_cast<std::uint32_t>(result.size()));
    // Offset 30 is the compression field, 1 for RLE8 and 2 for RLE4; offset 34 is the size of the
    // pixel data, which can no longer be worked out from the stride.
    PatchU32(result, 30, four ? 2 : 1);
    PatchU32(result, 34, static_cast<std::uint32_t>(codes.size()));
    return result;
}

class BmpReference : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"convert", "ppmtobmp"}) {
            if (!HaveTool(tool)) {
                // Leaves SetUp at once, and the test body does not run, so a machine without the
                // tools reports a skip and not a failure.
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
            }
        }
        folder_ = CorpusFolder("bmp");
        WriteSourcePictures(folder_);
    }
    // Reads one file of the folder, passes it through change and writes the result under another
    // name. The source must exist by then.
    void Rewrite(const std::string& from, const std::string& to,
                 std::vector<std::uint8_t> (*change)(const std::vector<std::uint8_t>&)) {
        WriteBytes(folder_ / to, change(ReadBytes(folder_ / from)));
    }
    fs::path folder_;
};

TEST_F(BmpReference, EveryHeaderDepthAndCompressionDecodesLikeTheReference) {
    const Variant written[] = {
        {"windows 1 bit", "ppmtobmp -windows -bpp 1 {d}/bw.ppm > {d}/w1.bmp", "w1.bmp", 0, 1, 1,
         true},
        {"windows 1 bit, red and blue", "ppmtobmp -windows -bpp 1 {d}/two.ppm > {d}/w1c.bmp",
         "w1c.bmp", 0, 1, 1, true},
        {"windows 4 bit", "ppmtobmp -windows -bpp 4 {d}/c16.ppm > {d}/w4.bmp", "w4.bmp", 0, 4, 1},
        {"windows 8 bit", "ppmtobmp -windows -bpp 8 {d}/c256.ppm > {d}/w8.bmp", "w8.bmp", 0, 8, 1},
        {"windows 24 bit", "ppmtobmp -windows -bpp 24 {d}/photo.ppm > {d}/w24.bmp", "w24.bmp", 0, 8,
         3},
        {"os/2 1 bit", "ppmtobmp -os2 -bpp 1 {d}/bw.ppm > {d}/o1.bmp", "o1.bmp", 0, 1, 1, true},
        {"os/2 4 bit", "ppmtobmp -os2 -bpp 4 {d}/c16.ppm > {d}/o4.bmp", "o4.bmp", 0, 4, 1},
        {"os/2 8 bit", "ppmtobmp -os2 -bpp 8 {d}/c256.ppm > {d}/o8.bmp", "o8.bmp", 0, 8, 1},
        {"os/2 24 bit", "ppmtobmp -os2 -bpp 24 {d}/photo.ppm > {d}/o24.bmp", "o24.bmp", 0, 8, 3},
        {"rle8 by imagemagick",
         "convert {d}/c256.ppm -type Palette -compress RLE BMP3:{d}/r8im.bmp", "r8im.bmp", 0, 8, 1},
        {"16 bit 5-6-5 bit fields, v5 header",
         "convert {d}/photo.ppm -define bmp:subtype=RGB565 {d}/f565.bmp", "f565.bmp", 0, 8, 3},
        {"16 bit 5-5-5 bit fields, v5 header",
         "convert {d}/photo.ppm -define bmp:subtype=RGB555 {d}/f555.bmp", "f555.bmp", 0, 8, 3},
        {"32 bit, 40-byte header",
         "convert {d}/photo.ppm -alpha set -define bmp3:alpha=true BMP3:{d}/p32.bmp", "p32.bmp", 0,
         8, 3},
        {"32 bit bit fields, v5 header", "convert {d}/photo.ppm -alpha set BMP:{d}/f32.bmp",
         "f32.bmp", 0, 8, 3},
    };
    for (const auto& variant : written) {
        CheckAgainstReference(folder_, variant);
    }

    // The rewriting functions cut at byte 54, which is right only behind a 40-byte header, so a
    // different header must stop the test here.
    ASSERT_EQ(Layout(ReadBytes(folder_ / "w8.bmp")).headerSize, 40u);
    ASSERT_EQ(Layout(ReadBytes(folder_ / "o8.bmp")).headerSize, 12u);
    Rewrite("w24.bmp", "td24.bmp", TopDown);
    Rewrite("w8.bmp", "td8.bmp", TopDown);
    Rewrite("w8.bmp", "os2v2.bmp", Os2Version2);
    Rewrite("f565.bmp", "short565.bmp", BitFieldsAfterShortHeader);
    Rewrite("w4.bmp", "rle4.bmp", RunLengthCoded);
    Rewrite("w8.bmp", "rle8.bmp", RunLengthCoded);
    // The command is empty because Rewrite has already made these files.
    const Variant rewritten[] = {
        {"top-down 24 bit", "", "td24.bmp", 0, 8, 3},
        {"top-down 8 bit", "", "td8.bmp", 0, 8, 1},
        {"5-6-5 masks after the 40-byte header", "", "short565.bmp", 0, 8, 3},
        {"rle4 with pairs and absolute runs", "", "rle4.bmp", 0, 4, 1},
        {"rle8 with absolute runs", "", "rle8.bmp", 0, 8, 1},
    };
    for (const auto& variant : rewritten) {
        CheckAgainstReference(folder_, variant);
    }
    // ImageMagick gets the colours of the 64-byte header wrong; the pixels
    // must equal those of the 40-byte file it was made from.
    CheckAgainstReference(
        folder_, {"os/2 2.x 64-byte header", "", "os2v2.bmp", 0, 8, 1},
        [&](const fs::path&) { return DecodeWithImageMagick(folder_ / "w8.bmp"); });
}

} // namespace
} // namespace quarvel::imaging
