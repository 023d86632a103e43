// TQVImageView: loading by extension and by content, the placeholder,
// header-only reads, parameters and drawing.

#include "imaging/bad_image.h"
#include "imaging/image_view.h"
#include "platform/byte_writer.h"

#include <QBuffer>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

namespace fs = std::filesystem;

// Channels keep only eight bits: x = 6 gives red 240, but x = 7 wraps from 280 to 24. Pixels are
// therefore distinct only in small pictures, and the 300 x 200 ones are used for their size alone.
QImage Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 40, y * 40, 200));
        }
    }
    return image;
}

// The tests pass only PNG and BMP, both lossless, so decoded pixels can be compared exactly with
// the pattern.
std::vector<std::uint8_t> Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

class ImageViewFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a folder named after itself, so tests running side by side do not
        // overwrite each other's files. Leftovers of an earlier run are removed first.
        folder_ = fs::path(QUARVEL_BINARY_DIR) / "imaging-view-test" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // Binary mode keeps line-end translation away from the picture bytes. The stream closes
        // when the function returns, so the caller finds a complete file.
        std::ofstream file(folder_ / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return folder_ / name;
    }
    fs::path folder_;
};

// The state that a failed load must leave behind: the shared placeholder picture and none of the
// icon, metafile or alpha data of an earlier picture.
void ExpectPlaceholder(const TQVImageView& view) {
    EXPECT_TRUE(view.BadImage());
    EXPECT_EQ(view.Bitmap(), BadImagePicture());
    EXPECT_FALSE(view.IsIcon());
    EXPECT_FALSE(view.IsMeta());
    EXPECT_TRUE(view.AlphaChannel().isNull());
}

TEST_F(ImageViewFiles, DiskFilesGoByExtensionStreamsByContent) {
    const auto png = Encode(Pattern(5, 4), "PNG");
    const auto bmp = Encode(Pattern(5, 4), "BMP");
    TQVImageView view;

    // A PNG stored under a ".gif" name: as a stream it is a PNG ...
    ASSERT_TRUE(view.LoadFromStream(png));
    EXPECT_EQ(view.Params().fileType, ImageFormat::Png);
    // QImage equality also compares pixel formats, so the decoded picture is converted to the
    // pattern's format first.
    EXPECT_EQ(view.Bitmap().convertToFormat(QImage::Format_RGB888), Pattern(5, 4));
    // ... on disk under that name the GIF decoder refuses it.
    EXPECT_FALSE(view.LoadFromFile(Write("picture.gif", png)));
    ExpectPlaceholder(view);
    // The type chosen from the extension is still reported after the decoder has failed.
    EXPECT_EQ(view.Params().fileType, ImageFormat::Gif);

    // An unknown extension is never read, whatever the content.
    EXPECT_FALSE(view.LoadFromFile(Write("picture.dat", png)));
    ExpectPlaceholder(view);
    EXPECT_EQ(view.Params().fileType, ImageFormat::Unrecognised);

    // A ".ico" that is really a bitmap is read as one.
    ASSERT_TRUE(view.LoadFromFile(Write("icon.ico", bmp)));
    EXPECT_FALSE(view.BadImage());
    EXPECT_EQ(view.Bitmap(), Pattern(5, 4));
    EXPECT_EQ(view.Params().fileName, (folder_ / "icon.ico").string());

    EXPECT_FALSE(view.LoadFromFile(folder_ / "missing.png"));
    ExpectPlaceholder(view);
}

TEST_F(ImageViewFiles, ReadImageSizeReadsHeadersOnlyAndFallsBackTo32) {
    TQVImageView view;
    const auto big = Write("big.png", Encode(Pattern(300, 200), "PNG"));
    EXPECT_TRUE(view.ReadImageSize(big));
    EXPECT_EQ(view.Params().width, 300);
    EXPECT_EQ(view.Params().height, 200);

    const auto png = Encode(Pattern(300, 200), "PNG");
    // Cut inside the pixel data: the header still gives the size.
    const std::string text(png.begin(), png.end());
    // In a PNG the size stands in the header chunk, ahead of the IDAT chunk that holds the
    // compressed pixels. The cut keeps the four letters and 16 bytes after them.
    const auto pixels = text.find("IDAT");
    ASSERT_NE(pixels, std::string::npos);
    const auto cut =
        Write("cut.png", std::vector<std::uint8_t>(png.begin(), png.begin() + pixels + 20));
    EXPECT_TRUE(view.ReadImageSize(cut));
    EXPECT_EQ(view.Params().width, 300);

    // A TIFF whose directory follows 400 KB of pixels: past the part of the
    // file read first.
    platform::ByteWriter tiff;
    tiff.u16le(0x4949); // "II"
    tiff.u16le(42);
    const std::uint32_t width = 640, height = 625; // 8-bit grey, 400 000 bytes
    // The pixels follow the 8-byte file header directly, so the directory starts at 8 + 400 000 =
    // 400 008.
    tiff.u32le(8 + width * height);                // directory offset
    tiff.append(std::vector<std::uint8_t>(width * height, 0x80));
    // Pairs of tag and value type, in the ascending tag order that TIFF requires. The values below
    // line up with them by index, so both arrays must change together.
    const std::uint16_t tags[][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3},
                                     {273, 4}, {277, 3}, {278, 4}, {279, 4}};
    const std::uint32_t values[] = {width, height, 8, 1, 1, 8, 1, height, width * height};
    tiff.u16le(9);
    for (int i = 0; i < 9; ++i) {
        tiff.u16le(tags[i][0]);
        tiff.u16le(tags[i][1]); // 3 SHORT, 4 LONG
        tiff.u32le(1);
        // A SHORT fills only the first half of the four-byte value field. The zero after it keeps
        // each directory entry at 12 bytes.
        if (tags[i][1] == 3) {
            tiff.u16le(static_cast<std::uint16_t>(values[i]));
            tiff.u16le(0);
        } else {
            tiff.u32le(values[i]);
        }
    }
    // A next-directory offset of zero ends the chain.
    tiff.u32le(0);
    EXPECT_TRUE(view.ReadImageSize(Write("late.tif", tiff.bytes())));
    EXPECT_EQ(view.Params().width, 640);
    EXPECT_EQ(view.Params().height, 625);

    // The first file holds a valid PNG, so only its extension is at fault. The view still carries
    // 640 x 625 from the TIFF, so 32 x 32 shows that a failed read overwrites the old size.
    for (const auto& bad : {Write("x.txt", png), Write("empty.bmp", {}), folder_ / "none.gif"}) {
        EXPECT_FALSE(view.ReadImageSize(bad)) << bad;
        EXPECT_EQ(view.Params().width, 32);
        EXPECT_EQ(view.Params().height, 32);
    }
}

TEST(ImageView, StartsAsOneBlackPixelAndResetsParametersOnEveryLoad) {
    TQVImageView view;
    EXPECT_FALSE(view.BadImage());
    EXPECT_EQ(view.Bitmap().size(), QSize(1, 1));
    EXPECT_EQ(view.Params().dpiX, 96);

    QImage dense = Pattern(3, 3);
    // PNG stores dots per metre: 11811 x 0.0254 is 299.9994, which must round to 300.
    dense.setDotsPerMeterX(11811); // 300 dpi
    dense.setDotsPerMeterY(11811);
    ASSERT_TRUE(view.LoadFromStream(Encode(dense, "PNG")));
    EXPECT_EQ(view.Params().dpiX, 300);
    auto bmp = Encode(Pattern(3, 3), "BMP");
    // The two four-byte resolution fields lie 24 bytes into the info header, which follows a
    // 14-byte file header: 14 + 24 = 38, up to but not including 46.
    std::fill(bmp.begin() + 38, bmp.begin() + 46, 0); // no resolution stored
    view.Params().imageIndex = 2;                     // an input of the load: kept
    ASSERT_TRUE(view.LoadFromStream(bmp));
    // The 300 dpi of the previous picture must not survive. Without a stored resolution the value
    // returns to 96.
    EXPECT_EQ(view.Params().dpiX, 96);
    EXPECT_EQ(view.Params().dpiY, 96);
    EXPECT_EQ(view.Params().imageIndex, 2);
    EXPECT_EQ(view.Params().fileType, ImageFormat::Bitmap);
}

TEST(ImageView, TheFirstMatchingRuleAndTheStreamPositionDecide) {
    auto bytes = std::vector<std::uint8_t>{'j', 'u', 'n', 'k'};
    const auto png = Encode(Pattern(4, 2), "PNG");
    bytes.insert(bytes.end(), png.begin(), png.end());
    TQVImageView view;
    // Position 4 skips the junk and lands on the PNG signature. From position 0 the load fails, so
    // signatures are matched at the given position and not searched for.
    EXPECT_TRUE(view.LoadFromStream(bytes, 4));
    EXPECT_EQ(view.Bitmap().size(), QSize(4, 2));
    EXPECT_FALSE(view.LoadFromStream(bytes, 0));
    ExpectPlaceholder(view);
    // A position beyond the end must be refused like any unreadable picture, without reading
    // outside the buffer.
    EXPECT_FALSE(view.LoadFromStream(bytes, bytes.size() + 10));
}

TEST(ImageView, UnreadablePicturesGiveThePlaceholderNeverAnError) {
    platform::ByteWriter huge; // a BMP header asking for 100000 x 100000 pixels
    huge.append(std::string_view("BM"));
    huge.u32le(0);
    huge.u32le(0);
    // Pixel data would start after both headers: 14 + 40 = 54.
    huge.u32le(54);
    huge.u32le(40);     // info header size
    huge.i32le(100000); // width
    // At three bytes per pixel this asks for 30 000 000 000 bytes, while the input ends with its
    // header. The load has to fail cleanly instead of trying to provide them.
    huge.i32le(100000); // height
    huge.u16le(1);
    huge.u16le(24);
    // These 24 zero bytes fill the info header up to its declared 40.
    for (int i = 0; i < 6; ++i) {
        huge.u32le(0);
    }
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0xFF, 0xD8, 0xFF},                                     // a JPEG marker and nothing else
        {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0}, // a GIF without frames
        huge.bytes(),
    };
    for (const auto& input : inputs) {
        // A new view for each input, so a failure flag left by the previous one cannot make the
        // checks pass.
        TQVImageView view;
        EXPECT_FALSE(view.LoadFromStream(input));
        ExpectPlaceholder(view);
    }
}

TEST(ImageView, PlaceholderIsA22By22SixteenColourPicture) {
    const QImage& picture = BadImagePicture();
    EXPECT_EQ(picture.size(), QSize(kBadImageSide, kBadImageSide));
    EXPECT_LE(picture.colorCount(), 16);
    EXPECT_NE(picture.pixel(1, 1), picture.pixel(20, 20)); // a picture, not a blank
}

class ImageViewDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(view_.LoadFromStream(Encode(Pattern(4, 3), "BMP")));
        target_ = QImage(8, 6, QImage::Format_RGB32);
        target_.fill(qRgb(0, 0, 0));
    }
    // Painting on the copy detaches it from target_, so each call starts from the same black
    // picture and target_ can serve as the expected result when nothing is drawn.
    QImage Drawn(int opacity, QRect rect) {
        QImage target = target_;
        QPainter painter(&target);
        view_.DrawInRect(painter, {}, opacity, rect);
        painter.end();
        return target;
    }
    TQVImageView view_;
    QImage target_;
};

TEST_F(ImageViewDrawing, OpacityDecidesBetweenNothingABlendAndACopy) {
    const QImage copied = Drawn(32, QRect(2, 1, 4, 3));
    EXPECT_EQ(copied.copy(2, 1, 4, 3).convertToFormat(QImage::Format_RGB888), Pattern(4, 3));
    EXPECT_EQ(copied.pixel(0, 0), qRgb(0, 0, 0));
    // Opacity runs from 0 to 32. Values outside are treated as the nearer end, so 40 draws like 32
    // and -5 draws nothing.
    EXPECT_EQ(Drawn(40, QRect(2, 1, 4, 3)), copied);
    EXPECT_EQ(Drawn(0, QRect(2, 1, 4, 3)), target_);
    EXPECT_EQ(Drawn(-5, QRect(2, 1, 4, 3)), target_);

    // Half opacity over black: each channel about half the picture's.
    const QImage half = Drawn(16, QRect(0, 0, 4, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const QRgb picture = Pattern(4, 3).pixel(x, y);
            EXPECT_NEAR(qRed(half.pixel(x, y)), qRed(picture) / 2, 8);
            EXPECT_NEAR(qBlue(half.pixel(x, y)), qBlue(picture) / 2, 8);
        }
    }
}

TEST_F(ImageViewDrawing, StretchesIntoOtherSizesButNeverThePlaceholder) {
    // Doubling both sides turns each source pixel into a 2 x 2 block, so the far corner (7, 5)
    // must show source pixel (3, 2).
    const QImage stretched = Drawn(32, QRect(0, 0, 8, 6));
    EXPECT_EQ(stretched.pixel(0, 0), Pattern(4, 3).pixel(0, 0));
    EXPECT_EQ(stretched.pixel(7, 5), Pattern(4, 3).pixel(3, 2));

    // The failed load replaces the fixture's picture with the placeholder, which is what gets
    // drawn below.
    ASSERT_FALSE(view_.LoadFromStream(std::vector<std::uint8_t>{1, 2, 3}));
    QImage target(30, 30, QImage::Format_RGB32);
    target.fill(qRgb(1, 2, 3));
    QPainter painter(&target);
    view_.DrawInRect(painter, {}, 32, QRect(0, 0, 30, 30));
    painter.end();
    EXPECT_EQ(target.pixel(25, 25), qRgb(1, 2, 3)); // drawn at its own 22 x 22 only
    EXPECT_NE(target.pixel(10, 10), qRgb(1, 2, 3));
}

TEST_F(ImageViewDrawing, StretchCopyKeepsThePixelFormat) {
    // A zero or negative side gives an empty result, not an empty image.
    EXPECT_FALSE(view_.StretchCopy(0, 5));
    EXPECT_FALSE(view_.StretchCopy(5, -1));
    auto copy = view_.StretchCopy(8, 6);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), QSize(8, 6));
    EXPECT_EQ(copy->format(), view_.Bitmap().format());

    // Nine one-bit pixels do not fit in one byte, so each row spills into a second one.
    QImage mono(9, 9, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    ASSERT_TRUE(view_.LoadFromStream(Encode(mono, "BMP")));
    ASSERT_EQ(view_.Bitmap().format(), QImage::Format_Mono);
    auto monoCopy = view_.StretchCopy(3, 4);
    ASSERT_TRUE(monoCopy);
    EXPECT_EQ(monoCopy->format(), QImage::Format_Mono);
    // The last pixel of the 3 x 4 copy. White here shows that the colour table came along with the
    // indices.
    EXPECT_EQ(monoCopy->pixel(2, 3), qRgb(255, 255, 255));
}

} // namespace
} // namespace quarvel::imaging
