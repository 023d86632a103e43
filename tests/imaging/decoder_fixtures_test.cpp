// Decoder behaviour that no reference tool writes: RLE deltas and early
// ends, indices past the colour table, truncation, size limits.

#include "imaging/decoder_registry.h"
#include "imaging/gif_decoder.h"
#include "imaging/image_view.h"
#include "platform/byte_writer.h"

#include <QBuffer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

using platform::ByteWriter;

// A BMP file with the 40-byte header and the given colour table and pixel bytes.
std::vector<std::uint8_t> Bitmap(int width, int height, int bits, std::uint32_t compression,
                                 const std::vector<QRgb>& colours,
                                 const std::vector<std::uint8_t>& pixels) {
    ByteWriter out;
    out.append(std::string_view("BM"));
    out.u32le(0); // file size (not checked)
    out.u32le(0);
    out.u32le(static_cast<std::uint32_t>(54 + 4 * colours.size())); // pixel offset
    out.u32le(40);
    out.i32le(width);
    out.i32le(height);
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bits));
    out.u32le(compression);
    out.u32le(static_cast<std::uint32_t>(pixels.size()));
    out.u32le(0); // no resolution
    out.u32le(0);
    out.u32le(static_cast<std::uint32_t>(colours.size()));
    out.u32le(0);
    for (QRgb colour : colours) {
        out.u8(static_cast<std::uint8_t>(qBlue(colour)));
        out.u8(static_cast<std::uint8_t>(qGreen(colour)));
        out.u8(static_cast<std::uint8_t>(qRed(colour)));
        out.u8(0);
    }
    out.append(pixels);
    return out.take();
}

QImage Rows(std::initializer_list<std::initializer_list<QRgb>> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.begin()->size());
    QImage image(width, height, QImage::Format_RGB888);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (QRgb colour : row) {
            image.setPixel(x++, y, colour);
        }
        ++y;
    }
    return image;
}

const QRgb kZero = qRgb(1, 2, 3);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlack = qRgb(0, 0, 0);

TEST(BmpFixtures, RunLengthDeltasAndEarlyEndsLeaveColourZero) {
    const std::vector<std::uint8_t> rle8 = {
        0x02, 0x01,             // two pixels of index 1 (bottom row)
        0x00, 0x02, 0x01, 0x01, // delta: one right, one up
        0x01, 0x02,             // one pixel of index 2
        0x00, 0x01,             // end of bitmap: the top row is never written
    };
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(Bitmap(4, 3, 8, 1, {kZero, kRed, kGreen}, rle8)));
    EXPECT_EQ(view.Bitmap(), Rows({{kZero, kZero, kZero, kZero},
                                   {kZero, kZero, kZero, kGreen},
                                   {kRed, kRed, kZero, kZero}}));

    const std::vector<std::uint8_t> rle4 = {
        0x03, 0x12,             // three pixels alternating 1, 2, 1
        0x00, 0x03, 0x21, 0x20, // absolute: 2, 1, 2 (padded to a word)
        0x00, 0x00,             // end of line
        // the data stops without an end-of-bitmap code
    };
    ASSERT_TRUE(view.LoadFromStream(Bitmap(6, 2, 4, 2, {kZero, kRed, kGreen}, rle4)));
    EXPECT_EQ(view.Bitmap(), Rows({{kZero, kZero, kZero, kZero, kZero, kZero},
                                   {kRed, kGreen, kRed, kGreen, kRed, kGreen}}));
}

TEST(BmpFixtures, PixelDataLimitsAndOddTables) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        bool loads;
    };
    const Case cases[] = {
        {"index past the table is black", Bitmap(2, 1, 8, 0, {kRed}, {0x00, 0x05, 0x00, 0x00}),
         true},
        {"last row without its padding", Bitmap(2, 2, 8, 0, {kRed}, {0, 0, 0, 0, 0, 0}), true},
        {"rows cut short", Bitmap(2, 2, 8, 0, {kRed}, {0, 0, 0, 0, 0}), false},
        {"rle8 in a 24-bit file", Bitmap(2, 1, 24, 1, {}, {0, 1}), false},
        {"unknown compression", Bitmap(2, 1, 8, 9, {kRed}, {0, 0, 0, 0}), false},
        {"bit count 7", Bitmap(2, 1, 7, 0, {kRed}, {0, 0, 0, 0}), false},
        {"width 0", Bitmap(0, 1, 24, 0, {}, {0, 0, 0, 0}), false},
    };
    for (const auto& c : cases) {
        TQVImageView view;
        EXPECT_EQ(view.LoadFromStream(c.file), c.loads) << c.what;
    }
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(cases[0].file));
    EXPECT_EQ(view.Bitmap(), Rows({{kRed, kBlack}}));
}

TEST(BmpFixtures, BitFieldChannelsScaleToFullRange) {
    ByteWriter pixels; // 16-bit 5-6-5: white, pure red, the smallest green
    pixels.u16le(0xFFFF);
    pixels.u16le(0xF800);
    pixels.u16le(0x0020);
    pixels.u16le(0);
    auto file = Bitmap(3, 1, 16, 3, {}, pixels.bytes());
    // The three masks follow the 40-byte header.
    ByteWriter masks;
    masks.u32le(0xF800);
    masks.u32le(0x07E0);
    masks.u32le(0x001F);
    file.insert(file.begin() + 54, masks.bytes().begin(), masks.bytes().end());
    file[10] = 54 + 12;
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(file));
    EXPECT_EQ(view.Bitmap(), Rows({{qRgb(255, 255, 255), kRed, qRgb(0, 4, 0)}}));
}

// "GIF89a", a 2-entry black-and-white global table, a control extension
// making index 0 transparent, one 1 x 1 frame of index 0.
const std::vector<std::uint8_t> kTinyGif = {
    'G',  'I',  'F',  '8',  '9', 'a', 1, 0, 1, 0, // logical screen 1 x 1
    0x80, 0,    0,                                // global table of 2 entries, background 0
    0xFF, 0xFF, 0xFF, 0,    0,   0,               // white, black
    0x21, 0xF9, 4,    0x01, 10,  0,   0, 0,       // control: transparent index 0, 100 ms
    0x2C, 0,    0,    0,    0,   1,   0, 1, 0, 0, // frame at 0,0, 1 x 1, no local table
    2,    2,    0x44, 0x01, 0,                    // code size 2: clear, 0, end
    0x3B,
};

TEST(GifFixtures, TinyFrameWithControlValues) {
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(kTinyGif));
    EXPECT_EQ(view.Bitmap().format(), QImage::Format_Mono);
    EXPECT_EQ(view.Bitmap().pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(view.Params().gif.hasTransparency);
    EXPECT_EQ(view.Params().gif.transparentIndex, 0);
    EXPECT_EQ(view.Params().gif.delayMs, 100);
}

TEST(GifFixtures, DamagedFilesKeepWhatCanBeRead) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        bool loads;
    };
    auto withoutTrailer = std::vector<std::uint8_t>(kTinyGif.begin(), kTinyGif.end() - 1);
    auto cutInData = std::vector<std::uint8_t>(kTinyGif.begin(), kTinyGif.end() - 4);
    auto noFrame = std::vector<std::uint8_t>(kTinyGif.begin(), kTinyGif.begin() + 27);
    auto badCodeSize = kTinyGif;
    badCodeSize[37] = 12;
    auto huge = kTinyGif;
    huge[32] = 0xFF, huge[33] = 0xFF, huge[34] = 0xFF, huge[35] = 0xFF; // 65535 x 65535
    const Case cases[] = {
        {"no trailer", withoutTrailer, true}, {"cut inside the LZW data", cutInData, true},
        {"no frame at all", noFrame, false},  {"code size 12 decodes nothing", badCodeSize, true},
        {"frame too large", huge, false},
    };
    for (const auto& c : cases) {
        TQVImageView view;
        EXPECT_EQ(view.LoadFromStream(c.file), c.loads) << c.what;
    }
}

TEST(GifFixtures, LzwHandlesTheStringBeingDefinedAndFullTables) {
    // Code size 2, codes of 3 bits: clear(4), 1, 6 (= the entry being made:
    // "1 1"), 7 ("1 1 1"), then end(5) in 4 bits. Packed least significant bit first.
    const std::vector<std::uint8_t> data = {2, 0x8C, 0x5F, 0}; // one sub-block
    std::vector<std::uint8_t> out(6, 9);
    DecodeGifLzw(data, 2, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1}));

    // Without any clear, 4095 codes fill the table; later codes still decode.
    ByteWriter bits;
    std::uint64_t buffer = 0;
    int count = 0;
    int size = 9;
    int next = 258;
    auto put = [&](int code) {
        buffer |= static_cast<std::uint64_t>(code) << count;
        count += size;
        while (count >= 8) {
            bits.u8(static_cast<std::uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    };
    put(256);
    std::size_t expected = 0;
    for (int i = 0; i < 5000; ++i) {
        put(i % 200); // literals only: every code after the first adds an entry
        ++expected;
        if (i > 0 && next < 4096) {
            ++next;
            if (next == (1 << size) && size < 12) {
                ++size;
            }
        }
    }
    put(257);
    if (count > 0) {
        bits.u8(static_cast<std::uint8_t>(buffer));
    }
    // Stored as full sub-blocks of 255 bytes and a shorter last one.
    ByteWriter subBlocks;
    for (std::size_t at = 0; at < bits.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, bits.size() - at);
        subBlocks.u8(static_cast<std::uint8_t>(length));
        subBlocks.append(std::span(bits.bytes()).subspan(at, length));
    }
    subBlocks.u8(0);
    std::vector<std::uint8_t> decoded(expected, 0xEE);
    DecodeGifLzw(subBlocks.bytes(), 8, decoded);
    for (std::size_t i = 0; i < expected; ++i) {
        ASSERT_EQ(decoded[i], i % 200) << i;
    }
}

TEST(DecoderLimits, OversizedPicturesAreRefusedBeforeDecoding) {
    const DecodeLimits small{16, 100};
    const auto bmp = Bitmap(20, 2, 24, 0, {}, std::vector<std::uint8_t>(2 * 60, 0));
    EXPECT_EQ(OpenDecoder(ImageFormat::Bitmap, bmp, small), nullptr);
    EXPECT_NE(OpenDecoder(ImageFormat::Bitmap, bmp, {}), nullptr);
    const auto square = Bitmap(11, 11, 8, 0, {kRed}, std::vector<std::uint8_t>(12 * 11, 0));
    EXPECT_EQ(OpenDecoder(ImageFormat::Bitmap, square, small), nullptr); // 121 pixels > 100

    TQVImageView view;
    view.SetLimits(small);
    EXPECT_FALSE(view.LoadFromStream(bmp));
    EXPECT_TRUE(view.BadImage());
}

} // namespace
} // namespace quarvel::imaging

namespace quarvel::imaging {
namespace {

// Every seed of the recognition fuzz corpus, cut at several lengths, loads
// or shows the placeholder (under the sanitizers: without touching bytes
// past the end).
TEST(DamagedFiles, TruncatedSeedsLoadOrShowThePlaceholder) {
    const auto folder =
        std::filesystem::path(QUARVEL_SOURCE_DIR) / "fuzz/corpus/imaging_recognition";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                              std::istreambuf_iterator<char>()};
        ++files;
        for (std::size_t length :
             {bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4, bytes.size() - 1}) {
            TQVImageView view;
            const bool loaded =
                view.LoadFromStream(std::span(bytes).first(std::min(length, bytes.size())));
            EXPECT_NE(loaded, view.BadImage()) << entry.path() << " cut at " << length;
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace quarvel::imaging

#include <zlib.h>

namespace quarvel::imaging {
namespace {

void PatchBigEndian16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes.at(at) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value);
}

std::vector<std::uint8_t> Encoded(const char* format) {
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(qRgb(10, 20, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// A PNG whose header claims width x height (the header's CRC made right).
std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    auto png = Encoded("PNG");
    for (int i = 0; i < 4; ++i) {
        png.at(16 + i) = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png.at(20 + i) = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        png.at(29 + i) = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return png;
}

// A JPEG whose frame header claims width x height.
std::vector<std::uint8_t> JpegClaiming(std::uint16_t width, std::uint16_t height) {
    auto jpeg = Encoded("JPEG");
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF &&
            jpeg[i + 1] == 0xC0) { // start of frame: length, precision, height, width
            PatchBigEndian16(jpeg, i + 5, height);
            PatchBigEndian16(jpeg, i + 7, width);
            break;
        }
    }
    return jpeg;
}

std::vector<std::uint8_t> PcxClaiming(std::uint16_t xMax, std::uint16_t yMax) {
    ByteWriter out;
    out.u8(10);   // manufacturer
    out.u8(5);    // version
    out.u8(1);    // run-length coded
    out.u8(8);    // bits per pixel
    out.u32le(0); // x and y minimum
    out.u16le(xMax);
    out.u16le(yMax);
    while (out.size() < 65) {
        out.u8(0);
    }
    out.u8(1);                                       // planes
    out.u16le(static_cast<std::uint16_t>(xMax + 1)); // bytes per line
    while (out.size() < 200) {
        out.u8(0);
    }
    return out.take();
}

std::vector<std::uint8_t> GifClaiming(std::uint16_t width, std::uint16_t height) {
    auto gif = kTinyGif; // the logical screen stays 1 x 1 ...
    gif[32] = static_cast<std::uint8_t>(width), gif[33] = static_cast<std::uint8_t>(width >> 8);
    gif[34] = static_cast<std::uint8_t>(height), gif[35] = static_cast<std::uint8_t>(height >> 8);
    return gif; // ... the frame claims the size
}

// An icon whose one entry is a DIB claiming width x height.
std::vector<std::uint8_t> IconClaiming(std::int32_t width, std::int32_t height) {
    ByteWriter out;
    out.u16le(0);
    out.u16le(1);
    out.u16le(1);
    out.u32le(0);       // sizes and colour count
    out.u16le(1);       // planes
    out.u16le(24);      // bit count
    out.u32le(40 + 64); // data size
    out.u32le(22);      // data offset
    out.u32le(40);
    out.i32le(width);
    out.i32le(height * 2);
    out.u16le(1);
    out.u16le(24);
    for (int i = 0; i < 6; ++i) {
        out.u32le(0);
    }
    out.append(std::vector<std::uint8_t>(64, 0));
    return out.take();
}

TEST(PcxFixtures, OnlyTheKnownPlaneLayoutsAreRead) {
    struct Case {
        int bits;
        int planes;
        bool loads;
    };
    const Case cases[] = {
        {1, 1, true},  {4, 1, true},   {8, 1, true},  {8, 3, true},    {1, 4, true},
        {2, 1, false}, {1, 3, false},  {8, 0, false}, {108, 0, false}, // 0 planes: no line at all
        {4, 4, false}, {24, 1, false},
    };
    for (const auto& c : cases) {
        auto pcx = PcxClaiming(3, 3);
        pcx[3] = static_cast<std::uint8_t>(c.bits);
        pcx[65] = static_cast<std::uint8_t>(c.planes);
        TQVImageView view;
        EXPECT_EQ(view.LoadFromStream(pcx), c.loads)
            << c.bits << " bits, " << c.planes << " planes";
    }
}

TEST(DecoderLimits, EveryDecoderRefusesPicturesOverTheCaps) {
    struct Case {
        const char* what;
        ImageFormat format;
        std::vector<std::uint8_t> fits;
        std::vector<std::uint8_t> tooWide; // over 16384 on one side
        std::vector<std::uint8_t> tooMany; // both sides allowed, too many pixels
    };
    const Case cases[] = {
        {"bmp", ImageFormat::Bitmap, Bitmap(2, 2, 24, 0, {}, std::vector<std::uint8_t>(16, 0)),
         Bitmap(16385, 1, 24, 0, {}, {}), Bitmap(16000, 16000, 24, 0, {}, {})},
        {"gif", ImageFormat::Gif, GifClaiming(1, 1), GifClaiming(16385, 1),
         GifClaiming(16000, 16000)},
        {"pcx", ImageFormat::Pcx, PcxClaiming(3, 3), PcxClaiming(16384, 0),
         PcxClaiming(15999, 15999)},
        {"ico", ImageFormat::Icon, IconClaiming(2, 2), IconClaiming(16385, 1),
         IconClaiming(16000, 16000)},
        {"png", ImageFormat::Png, PngClaiming(4, 4), PngClaiming(16385, 1),
         PngClaiming(16000, 16000)},
        {"jpeg", ImageFormat::Jpeg, JpegClaiming(4, 4), JpegClaiming(16385, 1),
         JpegClaiming(16000, 16000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TQVImageView view;
        EXPECT_TRUE(view.LoadFromStream(c.fits));
        for (const auto* oversized : {&c.tooWide, &c.tooMany}) {
            auto decoder = OpenDecoder(c.format, *oversized);
            TIOParamsVals params;
            EXPECT_TRUE(decoder == nullptr || !decoder->describe(0, params));
            EXPECT_FALSE(view.LoadFromStream(*oversized));
            EXPECT_TRUE(view.BadImage());
        }
    }
}

} // namespace
} // namespace quarvel::imaging
