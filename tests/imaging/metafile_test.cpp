// Our metafile player: placeable WMF and EMF records built byte by byte,
// played into pictures, and the sizes the image holder reports.

#include "imaging/decoder_registry.h"
#include "imaging/emf_player.h"
#include "imaging/image_view.h"
#include "imaging/metafile_decoder.h"
#include "imaging/wmf_player.h"
#include "platform/byte_writer.h"

#include <QGuiApplication>
#include <QPainter>
#include <bit>
#include <gtest/gtest.h>
#include <vector>

// fontconfig keeps its configuration until the process ends; the leak
// checker is told so here because the test environment's suppression file
// does not reach every way the tests are run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace quarvel::imaging {
namespace {

using platform::ByteWriter;

// Builds a placeable WMF: 22-byte placeable header, 18-byte standard
// header, the records, and the end record.
class Wmf {
public:
    Wmf(int right, int bottom, int unitsPerInch)
        : right_(right), bottom_(bottom), inch_(unitsPerInch) {}

    // One record: function and its 16-bit parameters.
    Wmf& record(std::uint16_t function, std::vector<std::int32_t> words) {
        records_.u32le(static_cast<std::uint32_t>(3 + words.size()));
        records_.u16le(function);
        for (auto w : words) {
            records_.u16le(static_cast<std::uint16_t>(w));
        }
        return *this;
    }
    Wmf& raw(std::uint16_t function, const std::vector<std::uint8_t>& bytes) {
        records_.u32le(static_cast<std::uint32_t>(3 + (bytes.size() + 1) / 2));
        records_.u16le(function);
        records_.append(bytes);
        if (bytes.size() % 2) {
            records_.u8(0);
        }
        return *this;
    }
    std::vector<std::uint8_t> bytes() const {
        ByteWriter w;
        w.u32le(0x9AC6CDD7); // placeable key
        w.u16le(0);          // handle
        w.u16le(0);          // left, top, right, bottom
        w.u16le(0);
        w.u16le(static_cast<std::uint16_t>(right_));
        w.u16le(static_cast<std::uint16_t>(bottom_));
        w.u16le(static_cast<std::uint16_t>(inch_));
        w.u32le(0); // reserved
        w.u16le(0); // checksum (not checked)
        w.u16le(1); // type: memory
        w.u16le(9); // header words
        w.u16le(0x0300);
        w.u32le(0); // size in words (not needed)
        w.u16le(8); // objects
        w.u32le(0); // largest record
        w.u16le(0);
        w.append(records_.bytes());
        w.u32le(3); // end record
        w.u16le(0);
        return w.take();
    }

private:
    int right_, bottom_, inch_;
    ByteWriter records_;
};

constexpr std::uint32_t kRed = 0x0000FF; // platform colours: red in the low byte
constexpr std::uint32_t kBlue = 0xFF0000;

// Brush, null pen and a filled rectangle in logical units 0..100.
Wmf FilledRectangle() {
    Wmf wmf(100, 100, 96);
    wmf.record(0x020B, {0, 0})                               // SetWindowOrg y, x
        .record(0x020C, {100, 100})                          // SetWindowExt y, x
        .record(0x02FC, {0, kBlue & 0xFFFF, kBlue >> 16, 0}) // CreateBrushIndirect: solid blue
        .record(0x012D, {0})                                 // SelectObject 0
        .record(0x02FA, {5, 0, 0, 0, 0})                     // CreatePenIndirect: null pen
        .record(0x012D, {1})                                 // SelectObject 1
        .record(0x041B, {60, 80, 20, 10});                   // Rectangle bottom, right, top, left
    return wmf;
}

// Text needs fonts, and fonts the GUI application.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "metafile_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QCoreApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

QImage Play(const std::vector<std::uint8_t>& bytes, QSize size, bool enhanced = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    enhanced ? PlayEmf(bytes, painter, QRectF(QPointF(0, 0), size))
             : PlayWmf(bytes, painter, QRectF(QPointF(0, 0), size));
    return image;
}

TEST(WmfPlayer, RectanglesFillTheirBoxAtAnyScale) {
    const auto bytes = FilledRectangle().bytes();
    struct Case {
        int scale;
    };
    for (int scale : {1, 2}) {
        const QImage image = Play(bytes, QSize(100 * scale, 100 * scale));
        EXPECT_EQ(image.pixel(30 * scale, 40 * scale), qRgb(0, 0, 255)) << scale;
        EXPECT_EQ(image.pixel(5 * scale, 40 * scale), qRgb(255, 255, 255)) << scale;
        EXPECT_EQ(image.pixel(30 * scale, 70 * scale), qRgb(255, 255, 255)) << scale;
        EXPECT_EQ(image.pixel(85 * scale, 15 * scale), qRgb(255, 255, 255)) << scale;
    }
}

TEST(WmfPlayer, WindowRecordsRemapTheFrame) {
    Wmf wmf(100, 100, 96);
    wmf.record(0x020B, {1000, 1000}) // window origin 1000, 1000
        .record(0x020C, {-200, 200}) // extent 200 wide, 200 high, y upwards
        .record(0x02FC, {0, kRed & 0xFFFF, kRed >> 16, 0})
        .record(0x012D, {0})
        .record(0x041B, {900, 1200, 1000, 1100}); // x 1100..1200, y 1000 down to 900
    const QImage image = Play(wmf.bytes(), QSize(100, 100));
    // x: (1150 - 1000) / 2 = 75; y: (1000 - 950) / 2 = 25
    EXPECT_EQ(image.pixel(75, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));

    // Offsetting the origin and halving the extent: logical 0..50 fills it.
    Wmf scaled(100, 100, 96);
    scaled.record(0x020C, {100, 100})
        .record(0x020F, {-10, -10})   // OffsetWindowOrg y, x: origin at -10, -10
        .record(0x0410, {2, 1, 2, 1}) // ScaleWindowExt: half in both directions
        .record(0x02FC, {0, kRed & 0xFFFF, kRed >> 16, 0})
        .record(0x012D, {0})
        .record(0x041B, {0, 0, -10, -10}); // the top-left fifth of the window
    const QImage half = Play(scaled.bytes(), QSize(100, 100));
    EXPECT_EQ(half.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(half.pixel(30, 30), qRgb(255, 255, 255));
}

TEST(WmfPlayer, PolygonsEllipsesAndObjectSlots) {
    Wmf wmf(100, 100, 96);
    wmf.record(0x020C, {100, 100})
        .record(0x02FC, {0, kRed & 0xFFFF, kRed >> 16, 0})   // slot 0
        .record(0x02FC, {0, kBlue & 0xFFFF, kBlue >> 16, 0}) // slot 1
        .record(0x012D, {0})
        .record(0x0324, {3, 0, 0, 50, 0, 0, 50})      // triangle at the top left
        .record(0x01F0, {0})                          // delete slot 0 ...
        .record(0x02FC, {0, 0x00FF00 & 0xFFFF, 0, 0}) // ... reused: green
        .record(0x012D, {0})
        .record(0x0418, {100, 100, 60, 60}); // ellipse 60..100
    const QImage image = Play(wmf.bytes(), QSize(100, 100));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(40, 40), qRgb(255, 255, 255)); // outside the triangle
    EXPECT_EQ(image.pixel(80, 80), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(62, 62), qRgb(255, 255, 255)); // outside the ellipse
}

TEST(WmfPlayer, StretchedDibKeepsRowOrder) {
    // A 2 × 2 24-bit DIB, bottom-up: bottom row red, blue; top row white, black.
    ByteWriter dib;
    dib.u32le(40);
    dib.i32le(2);
    dib.i32le(2);
    dib.u16le(1);
    dib.u16le(24);
    for (int i = 0; i < 6; ++i) {
        dib.u32le(0);
    }
    const std::uint8_t rows[] = {0,   0,   255, 255, 0, 0, 0, 0,  // red, blue (BGR), pad
                                 255, 255, 255, 0,   0, 0, 0, 0}; // white, black, pad
    dib.append(rows);
    ByteWriter params;
    for (std::int16_t w : {0x0020, 0x00CC}) { // SRCCOPY, low word first
        params.u16le(static_cast<std::uint16_t>(w));
    }
    for (std::int16_t w : {0, 2, 2, 0, 0, 40, 40, 10, 10}) {
        // usage, srcHeight, srcWidth, ySrc, xSrc, destHeight, destWidth, yDest, xDest
        params.u16le(static_cast<std::uint16_t>(w));
    }
    params.append(dib.bytes());
    Wmf wmf(100, 100, 96);
    wmf.record(0x020C, {100, 100}).raw(0x0F43, params.bytes());
    const QImage image = Play(wmf.bytes(), QSize(100, 100));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(45, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(15, 45), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(45, 45), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(55, 55), qRgb(255, 255, 255));
}

TEST(WmfPlayer, TextIsDrawnNearItsReferencePoint) {
    EnsureGuiApplication();
    Wmf wmf(200, 100, 96);
    std::vector<std::uint8_t> text = {'H', 'H', 'H', 'H'};
    ByteWriter params;
    params.u16le(4);
    params.append(text);
    params.u16le(20); // y
    params.u16le(10); // x
    wmf.record(0x020C, {100, 200}).raw(0x0521, params.bytes());
    const QImage image = Play(wmf.bytes(), QSize(200, 100));
    int dark = 0;
    int darkElsewhere = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool isDark = qGray(image.pixel(x, y)) < 128;
            const bool near = x >= 8 && x < 120 && y >= 18 && y < 60;
            (near ? dark : darkElsewhere) += isDark;
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(darkElsewhere, 0);
}

TEST(WmfPlayer, CharacterAdvancesPlaceEachCharacter) {
    EnsureGuiApplication();
    ByteWriter params;
    params.u16le(10); // y
    params.u16le(10); // x
    params.u16le(2);  // characters
    params.u16le(0);  // options
    params.append(std::string_view("II"));
    params.u16le(100); // advance of the first character
    params.u16le(10);
    Wmf wmf(200, 50, 96);
    wmf.record(0x020C, {50, 200}).raw(0x0A32, params.bytes());
    const QImage image = Play(wmf.bytes(), QSize(200, 50));
    auto darkIn = [&](int from, int to) {
        int dark = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = from; x < to; ++x) {
                dark += qGray(image.pixel(x, y)) < 128;
            }
        }
        return dark;
    };
    EXPECT_GT(darkIn(8, 30), 0);
    EXPECT_EQ(darkIn(40, 100), 0); // no glyph between the two
    EXPECT_GT(darkIn(108, 130), 0);
}

TEST(MetafileDecoder, ImageHolderKeepsMetafilesAndReportsTheirSize) {
    // 1440 units at 1440 per inch: one inch, 96 pixels.
    Wmf wmf(1440, 720, 1440);
    wmf.record(0x020C, {720, 1440}).record(0x041B, {700, 1400, 0, 0});
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(wmf.bytes()));
    EXPECT_TRUE(view.IsMeta());
    EXPECT_EQ(view.Params().fileType, ImageFormat::Metafile);
    EXPECT_EQ(view.Params().width, 95); // the size minus one
    EXPECT_EQ(view.Params().height, 47);
    EXPECT_EQ(view.Params().bitsPerSample, 8);
    EXPECT_EQ(view.Params().samplesPerPixel, 3);

    TQVImageView empty;
    EXPECT_FALSE(empty.LoadFromStream(Wmf(100, 100, 96).record(0x020C, {100, 100}).bytes()));
    EXPECT_TRUE(empty.BadImage());
    EXPECT_TRUE(empty.MetaWasEmpty());
}

// An EMF: header (88 bytes), the given records, the end record.
std::vector<std::uint8_t> Emf(const std::vector<std::vector<std::uint32_t>>& records) {
    ByteWriter body;
    for (const auto& r : records) {
        body.u32le(r[0]);
        body.u32le(static_cast<std::uint32_t>(4 * (r.size() + 1)));
        for (std::size_t i = 1; i < r.size(); ++i) {
            body.u32le(r[i]);
        }
    }
    body.u32le(14); // end record
    body.u32le(20);
    body.u32le(0);
    body.u32le(0);
    body.u32le(20);
    ByteWriter w;
    w.u32le(1);                             // header record
    w.u32le(88);                            // its size
    for (std::int32_t v : {0, 0, 99, 99}) { // bounds in device pixels
        w.i32le(v);
    }
    for (std::int32_t v : {0, 0, 2540, 2540}) { // frame: one inch square
        w.i32le(v);
    }
    w.u32le(0x464D4520); // signature
    w.u32le(0x10000);    // version
    w.u32le(static_cast<std::uint32_t>(88 + body.size()));
    w.u32le(static_cast<std::uint32_t>(records.size() + 2));
    w.u16le(4); // handles
    w.u16le(0);
    w.u32le(0); // description
    w.u32le(0);
    w.u32le(0);    // palette entries
    w.i32le(1000); // reference device: 1000 × 1000 pixels ...
    w.i32le(1000);
    w.i32le(254); // ... over 254 × 254 mm: 100 pixels per inch
    w.i32le(254);
    w.append(body.bytes());
    return w.take();
}

TEST(EmfPlayer, RecordsDrawThroughMappingAndWorldTransform) {
    const auto one = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const auto bytes = Emf({
        {39, 1, 0, kRed, 0},                            // CreateBrushIndirect slot 1: solid red
        {37, 1},                                        // SelectObject 1
        {37, 0x80000008},                               // SelectObject NULL_PEN
        {43, 10, 10, 30, 30},                           // Rectangle
        {36, one(1), 0, 0, one(1), one(50), one(0), 4}, // world transform: x + 50
        {86, 0, 0, 0, 0, 3, 10 | 10u << 16, 30 | 10u << 16, 10 | 30u << 16}, // Polygon16
    });
    ASSERT_TRUE(ReadEmfHeader(bytes).has_value());
    const QImage image = Play(bytes, QSize(200, 200), true);
    // One inch maps onto 200 pixels: device pixel 20 is target pixel 40.
    EXPECT_EQ(image.pixel(40, 40), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(70, 70), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(2 * 62, 2 * 14), qRgb(255, 0, 0)); // the shifted triangle
    EXPECT_EQ(image.pixel(2 * 78, 2 * 28), qRgb(255, 255, 255));

    auto decoder = OpenDecoder(ImageFormat::EnhancedMetafile, bytes);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->size(), QSize(96, 96));
}

TEST(EmfPlayer, ClipRegionsAndPaths) {
    const auto bytes = Emf({
        {39, 1, 0, kBlue, 0}, // solid blue brush in slot 1
        {37, 1},
        {37, 0x80000008}, // null pen
        // ExtSelectClipRgn, copy: one rectangle, device pixels 0..50 × 0..100
        {75, 48, 5, 32, 1, 1, 48, 0, 0, 50, 100, 0, 0, 50, 100},
        {43, 0, 0, 100, 100}, // rectangle: only its left half shows
        {75, 0, 5},           // no region, copy: the clip is gone
        {59},                 // BeginPath
        {27, 60, 60},         // MoveTo
        {54, 90, 60},         // LineTo
        {54, 90, 90},
        {61},                   // CloseFigure: a triangle
        {60},                   // EndPath
        {67, 5},                // SelectClipPath, copy
        {37, 0x80000004},       // black brush
        {43, 50, 50, 100, 100}, // clipped to the triangle
    });
    const QImage image = Play(bytes, QSize(100, 100), true);
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(70, 20), qRgb(255, 255, 255)); // outside the first clip
    EXPECT_EQ(image.pixel(85, 70), qRgb(0, 0, 0));       // inside the triangle
    EXPECT_EQ(image.pixel(65, 85), qRgb(255, 255, 255)); // outside it
}

TEST(WmfPlayer, DibPatternBrushesTile) {
    // A 2 × 1 pattern: red, green (24-bit, one row padded to 8 bytes).
    ByteWriter dib;
    dib.u16le(5); // style: DIB pattern
    dib.u16le(0); // colours in the DIB
    dib.u32le(40);
    dib.i32le(2);
    dib.i32le(1);
    dib.u16le(1);
    dib.u16le(24);
    for (int i = 0; i < 6; ++i) {
        dib.u32le(0);
    }
    const std::uint8_t row[] = {0, 0, 255, 0, 255, 0, 0, 0};
    dib.append(row);
    Wmf wmf(100, 100, 96);
    wmf.record(0x020C, {100, 100})
        .raw(0x0142, dib.bytes())
        .record(0x012D, {0})
        .record(0x02FA, {5, 0, 0, 0, 0})
        .record(0x012D, {1})
        .record(0x041B, {50, 50, 0, 0});
    const QImage image = Play(wmf.bytes(), QSize(100, 100));
    const QRgb a = image.pixel(10, 10);
    const QRgb b = image.pixel(11, 10);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == qRgb(255, 0, 0) && b == qRgb(0, 255, 0)) ||
                (a == qRgb(0, 255, 0) && b == qRgb(255, 0, 0)));
    EXPECT_EQ(image.pixel(70, 70), qRgb(255, 255, 255));
}

TEST(MetafilePlayers, HostileRecordsAreIgnoredSafely) {
    EnsureGuiApplication(); // text records reach the font code only with one
    std::vector<std::vector<std::uint8_t>> inputs;
    // Point counts far beyond the record, objects out of range, restores
    // without saves.
    inputs.push_back(Wmf(100, 100, 96)
                         .record(0x0324, {30000, 1, 2})
                         .record(0x0538, {2, 40000, 40000, 1})
                         .record(0x012D, {9999})
                         .record(0x0127, {-5})
                         .record(0x0A32, {1, 1, 60000, 6})
                         .bytes());
    inputs.push_back(Emf({{86, 0, 0, 0, 0, 0x7FFFFFFF},
                          {37, 12345},
                          {34, 0xFFFFFFFF},
                          {84, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1000, 0xFFFFFF00, 0}}));
    // A font whose height and escapement are the most negative int, then
    // text in it (ExtTextOutA: two characters at offset 76).
    inputs.push_back(
        Emf({{82, 1, 0x80000000, 0, 0x80000000, 0, 400, 0, 0},
             {37, 1},
             {83, 0, 0, 0, 0, 1, 0, 0, 10, 10, 2, 76, 0, 0, 0, 0, 0, 0, 'A' | 'B' << 8}}));
    auto truncated = FilledRectangle().bytes();
    truncated.resize(truncated.size() - 9);
    inputs.push_back(truncated);
    for (const auto& bytes : inputs) {
        Play(bytes, QSize(50, 50), bytes[0] == 1);
    }
    SUCCEED(); // the sanitizers catch any stray access
}

} // namespace
} // namespace quarvel::imaging
