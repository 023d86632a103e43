// The 5-6-5 blends, the run-length alpha mask, TKelDIB canvases and the
// runtime palette.

#include "imaging/alpha_mask.h"
#include "imaging/blend_hooks.h"
#include "imaging/dib_blend.h"
#include "imaging/image_view.h"
#include "imaging/kel_dib.h"
#include "imaging/runtime_palette.h"

#include <QBuffer>
#include <QPainter>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace quarvel::imaging {
namespace {

// Checks blending of 16-bit 5-6-5 pictures from the single-pixel arithmetic up to drawing through
// a QPainter, then the limit on live canvases and the palette tables. Blend levels run from 0
// (background) to 32 (picture), and results round down. Masks from BuildAlphaMask go to
// BlendThroughMask, while DrawAlphaBlend takes the alpha image itself. Expected pixels are packed
// by the helper below, which neither masks nor clamps, so red and blue must stay within 0 to 31
// and green within 0 to 63. The live canvas count is shared by all TKelDIB objects, so a test must
// destroy its bitmaps before expecting it to be zero.
constexpr std::uint16_t Rgb565(int r, int g, int b) {
    return static_cast<std::uint16_t>(r << 11 | g << 5 | b);
}

TEST(DibBlend, PairMixEqualsTwoSingleMixesAtEveryLevel) {
    // The last two values are bit complements: 0x8410 sets just the top bit of each channel (16,
    // 32, 16) and 0x7BEF all the lower ones (15, 31, 15). Mixing them would expose a carry or
    // borrow that leaks into a neighbouring channel.
    const std::uint16_t samples[] = {
        0x0000, 0xFFFF, Rgb565(31, 0, 31), Rgb565(0, 63, 0), Rgb565(17, 40, 3), Rgb565(1, 1, 1),
        0x8410, 0x7BEF};
    for (std::uint32_t level = 0; level <= 32; ++level) {
        for (auto a : samples) {
            for (auto b : samples) {
                for (auto c : samples) {
                    // The low half mixes a over c and the high half b over a, so the two halves
                    // usually differ and a leak or swap between them shows up.
                    const std::uint32_t picture = a | std::uint32_t{b} << 16;
                    const std::uint32_t background = c | std::uint32_t{a} << 16;
                    const std::uint32_t mixed = MixPixelPair(picture, background, level);
                    const int l = static_cast<int>(level);
                    EXPECT_EQ(mixed & 0xFFFF, MixPixel(a, c, l)) << level;
                    EXPECT_EQ(mixed >> 16, MixPixel(b, a, l)) << level;
                }
            }
        }
    }
}

TEST(DibBlend, ChannelsMixInThirtySeconds) {
    struct Case {
        std::uint16_t picture, background;
        int level;
        std::uint16_t expected;
    };
    // Each channel is (picture * level + background * (32 - level)) / 32, rounded down. Green 63
    // over 0 gives 31 at level 16, 61 at level 31 and 1 at level 1, where red 31 already falls to
    // 0.
    const Case cases[] = {
        {Rgb565(31, 63, 31), Rgb565(0, 0, 0), 16, Rgb565(15, 31, 15)}, // half: the average
        {Rgb565(20, 40, 10), Rgb565(10, 20, 30), 16, Rgb565(15, 30, 20)},
        {Rgb565(31, 63, 31), Rgb565(0, 0, 0), 31, Rgb565(30, 61, 30)}, // 31/32 is not all
        {Rgb565(31, 63, 31), Rgb565(0, 0, 0), 1, Rgb565(0, 1, 0)},
        {Rgb565(5, 6, 7), Rgb565(8, 9, 10), 32, Rgb565(5, 6, 7)},
        {Rgb565(5, 6, 7), Rgb565(8, 9, 10), 0, Rgb565(8, 9, 10)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MixPixel(c.picture, c.background, c.level), c.expected) << c.level;
    }
}

TEST(DibBlend, ConstantBlendCoversOddWidthsAndClampsTheLevel) {
    TKelDIB background(3, 2, 16); // rows padded to two words
    TKelDIB picture(3, 2, 16);
    background.Image().fill(Rgb565(0, 0, 0));
    picture.Image().fill(Rgb565(31, 63, 31));
    // With width 3 the last column has no partner to form a pixel pair, so it must be blended
    // alone without spilling into the row padding.
    BlendConstant(background, picture, 16);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(
                reinterpret_cast<const std::uint16_t*>(background.Image().constScanLine(y))[x],
                Rgb565(15, 31, 15));
        }
    }
    BlendConstant(background, picture, 0); // leaves the background
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(background.Image().constScanLine(0))[0],
              Rgb565(15, 31, 15));
    // A level above 32 counts as 32. The background still holds the half mix from the first blend,
    // so full white here means the picture replaced it completely; the pixel checked is the
    // unpaired last column of the last row.
    BlendConstant(background, picture, 99);
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(background.Image().constScanLine(1))[2],
              Rgb565(31, 63, 31));
}

TEST(AlphaMask, EncodesRunsPerRow) {
    struct Case {
        const char* name;
        int width;
        std::vector<std::uint8_t> alpha;  // one row
        std::vector<std::uint16_t> words; // without the mask's final zero
    };
    std::vector<std::uint8_t> wide(300, 255);
    // A word holds the level in its high byte and the run length in its low byte, and a zero word
    // ends the row. In "runs", 255 and 248 both shift to 31 and share 0x1F02, 8 becomes 0x0101,
    // and 7 shifts to 0 and is dropped with the trailing pixels. A wholly transparent row keeps
    // one run of a single pixel, so it never starts with the zero that closes the mask. The
    // 300-pixel run splits into 255 + 45 (0x2D).
    const Case cases[] = {
        // Levels are alpha >> 3; trailing transparent pixels are dropped.
        {"runs", 6, {255, 248, 8, 7, 0, 0}, {0x1F02, 0x0101, 0}},
        {"transparent start", 4, {0, 0, 128, 128}, {0x0002, 0x1002, 0}},
        {"all transparent", 3, {0, 7, 0}, {0x0001, 0}},
        {"run longer than 255", 300, wide, {0x1FFF, 0x1F2D, 0}},
    };
    for (const auto& c : cases) {
        const auto mask = BuildAlphaMask(c.alpha, c.width, 1, c.alpha.size());
        ASSERT_TRUE(mask.has_value()) << c.name;
        auto expected = c.words;
        expected.push_back(0);
        EXPECT_EQ(*mask, expected) << c.name;
    }
}

TEST(AlphaMask, RefusesMasksOf65536BytesOrMore) {
    // Alternating levels: one word per pixel, 127 + 1 words per row.
    auto alternating = [](int height) {
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(127) * height);
        for (std::size_t i = 0; i < alpha.size(); ++i) {
            // The pattern restarts in each row, so with an odd width every row begins and ends
            // opaque and no trailing pixel is dropped. Alternating straight through the buffer
            // would leave every second row ending transparent, one word shorter, and the 256-row
            // mask would then fit.
            alpha[i] = (i % 127) % 2 == 0 ? 255 : 0;
        }
        return alpha;
    };
    const auto fits = BuildAlphaMask(alternating(255), 127, 255, 127); // 32,641 words
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->size(), 255u * 128 + 1);
    EXPECT_FALSE(BuildAlphaMask(alternating(256), 127, 256, 127).has_value()); // 65,538 bytes
}

TEST(AlphaMask, BlendSkipsTransparentRunsAndKeepsAThirtySecondWhenOpaque) {
    TKelDIB background(4, 2, 16);
    TKelDIB picture(4, 2, 16);
    background.Image().fill(Rgb565(0, 0, 0));
    picture.Image().fill(Rgb565(31, 63, 31));
    const std::vector<std::uint8_t> alpha = {255, 0, 128, 0, //
                                             0,   0, 0,   0};
    // Row 0 encodes as 0x1F01, 0x0001, 0x1001, 0 and row 1 as 0x0001, 0, followed by the final
    // zero.
    const auto mask = BuildAlphaMask(alpha, 4, 2, 4);
    ASSERT_TRUE(mask.has_value());
    BlendThroughMask(background, picture, *mask);
    auto at = [&](int x, int y) {
        return reinterpret_cast<const std::uint16_t*>(background.Image().constScanLine(y))[x];
    };
    // Alpha 255 becomes level 31, not 32, so even an opaque pixel keeps 1/32 of the background: 31
    // * 31 / 32 gives 30 and 63 * 31 / 32 gives 61.
    EXPECT_EQ(at(0, 0), Rgb565(30, 61, 30));
    EXPECT_EQ(at(1, 0), 0);
    EXPECT_EQ(at(2, 0), Rgb565(15, 31, 15));
    EXPECT_EQ(at(3, 0), 0);
    EXPECT_EQ(at(0, 1), 0);
}

TEST(AlphaMask, MalformedMasksStayInsideTheBitmaps) {
    TKelDIB background(3, 2, 16);
    TKelDIB picture(3, 2, 16);
    // The bitmaps are not filled because no pixel is compared; what matters is where the blend
    // reads and writes. A run of 255 against a width of 3 must be cut at the row's end, and rows
    // after the second ignored.
    const std::vector<std::vector<std::uint16_t>> masks = {
        {},                                           // nothing
        {0x1FFF, 0x1FFF, 0x1FFF},                     // runs past the row, no ends
        {0x1F01, 0, 0x1F01, 0, 0x1F01, 0, 0x1F01, 0}, // more rows than the bitmap
        {0x2AFF, 0},                                  // level above 31
    };
    for (const auto& mask : masks) {
        BlendThroughMask(background, picture, mask);
    }
    SUCCEED(); // the sanitizers catch any stray access
}

TEST(DibBlend, PainterBlendsReadTheDeviceBack) {
    QImage device(6, 4, QImage::Format_RGB32);
    device.fill(qRgb(0, 0, 0));
    QImage picture(2, 2, QImage::Format_RGB888);
    picture.fill(qRgb(255, 255, 255));
    {
        QPainter painter(&device);
        painter.translate(1, 1);
        ASSERT_NE(CurrentBlendHooks().constantBlend, nullptr);
        // The painter's translation moves the target from (2, 1) to (3, 2), so the picture covers
        // (3, 2) to (4, 3) on the device. The pixels on either side of it must stay black.
        CurrentBlendHooks().constantBlend(painter, picture, QRect(2, 1, 2, 2), 16);
    }
    // 5-6-5 halves, widened by bit replication.
    const QRgb half = qRgb((15 << 3) | (15 >> 2), (31 << 2) | (31 >> 4), (15 << 3) | (15 >> 2));
    EXPECT_EQ(device.pixel(3, 2), half);
    EXPECT_EQ(device.pixel(4, 3), half);
    EXPECT_EQ(device.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(device.pixel(5, 2), qRgb(0, 0, 0));

    QImage alpha(2, 2, QImage::Format_Grayscale8);
    alpha.fill(0);
    alpha.setPixel(1, 1, 0xFF);
    device.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&device);
        // Only picture pixel (0, 0) lands on the device, at (5, 3); the one opaque pixel, (1, 1),
        // would fall at (6, 4). White at (5, 3) would mean that clipping had shifted the alpha
        // against the target. The call still returns true although nothing visible changes.
        ASSERT_TRUE(DrawAlphaBlend(painter, picture, alpha, QRect(5, 3, 2, 2))); // half outside
    }
    EXPECT_EQ(device.pixel(5, 3), qRgb(0, 0, 0)); // alpha (0,0) is transparent
}

TEST(DibBlend, TooLargeAMaskDrawsNothingEvenWhenMostlyOffTheDevice) {
    QImage picture(127, 256, QImage::Format_RGB888);
    picture.fill(qRgb(255, 255, 255));
    QImage alpha(127, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < alpha.height(); ++y) {
        for (int x = 0; x < alpha.width(); ++x) {
            alpha.scanLine(y)[x] = x % 2 == 0 ? 255 : 0; // 65,538 bytes of mask
        }
    }
    QImage device(127, 10, QImage::Format_RGB32); // ten rows of it visible
    device.fill(qRgb(0, 0, 0));
    QPainter painter(&device);
    // The ten visible rows alone would need just 1,281 words, so the refusal shows that the size
    // limit applies to the whole picture, before clipping. Pixel (0, 0) has alpha 255 and would
    // have turned light had anything been drawn.
    EXPECT_FALSE(DrawAlphaBlend(painter, picture, alpha, QRect(0, 0, 127, 256)));
    painter.end();
    EXPECT_EQ(device.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(DibBlend, ImageHolderDrawsWithOpacity) {
    // A 4 × 2 picture of 5-6-5-exact colours over a background of others.
    QImage picture(4, 2, QImage::Format_RGB888);
    // This is (164, 162, 82). Red 20 widened by bit replication would be 165, so getting 164 back
    // in the opaque cases shows that those pixels did not pass through 5-6-5.
    picture.fill(qRgb(8 * 20 + 4, 4 * 40 + 2, 8 * 10 + 2)); // widened 5-6-5 (20, 40, 10)
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream({reinterpret_cast<const std::uint8_t*>(bmp.constData()),
                                     static_cast<std::size_t>(bmp.size())}));

    const QRgb background = qRgb(8 * 10 + 2, 4 * 20 + 1, 8 * 30 + 7); // 5-6-5 (10, 20, 30)
    struct Case {
        int opacity;
        QRgb expected;
    };
    auto widen = [](int r, int g, int b) {
        return qRgb(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
    };
    const Case cases[] = {
        {32, qRgb(8 * 20 + 4, 4 * 40 + 2, 8 * 10 + 2)}, // opaque: the pixels unchanged
        {99, qRgb(8 * 20 + 4, 4 * 40 + 2, 8 * 10 + 2)},
        {16, widen(15, 30, 20)}, // each channel the average
        {0, background},         // nothing drawn
    };
    for (const auto& c : cases) {
        // Each case gets a fresh device, since a blend reads what is already there and an earlier
        // result would change the next one.
        QImage device(6, 3, QImage::Format_RGB32);
        device.fill(background);
        {
            QPainter painter(&device);
            view.Draw(painter, {}, c.opacity, 1, 1);
        }
        EXPECT_EQ(device.pixel(2, 1), c.expected) << c.opacity;
        EXPECT_EQ(device.pixel(0, 0), background) << c.opacity;
    }
}

TEST(TKelDIB, AtMostFourCanvasesHoldAPainter) {
    std::vector<TKelDIB> dibs;
    for (int i = 0; i < 6; ++i) {
        dibs.emplace_back(4, 4, 16);
    }
    // Canvases are requested only once the vector is full, so its growth never has to relocate a
    // bitmap that holds one.
    dibs[0].Canvas();
    dibs[0].LockCanvas();
    for (auto& dib : dibs) {
        // With room for four, bitmaps 0 to 3 fill the places, and 4 and 5 each push another out.
        // Bitmap 0 is the oldest but locked, so bitmap 1 goes first.
        dib.Canvas();
        EXPECT_LE(TKelDIB::LiveCanvasCount(), TKelDIB::kMaxLiveCanvases);
    }
    EXPECT_TRUE(dibs[0].HasCanvas()); // locked: never given up
    EXPECT_TRUE(dibs[5].HasCanvas());
    EXPECT_FALSE(dibs[1].HasCanvas());
    // Destroying the bitmaps must give back their canvases, including the locked one.
    dibs.clear();
    EXPECT_EQ(TKelDIB::LiveCanvasCount(), 0);
}

TEST(TKelDIB, DrawStretchesToTheTarget) {
    TKelDIB dib(2, 1, 16);
    auto* pixels = reinterpret_cast<std::uint16_t*>(dib.Image().scanLine(0));
    pixels[0] = Rgb565(31, 0, 0);
    pixels[1] = Rgb565(0, 0, 31);
    QImage device(4, 2, QImage::Format_RGB32);
    device.fill(0);
    {
        QPainter painter(&device);
        dib.Draw(painter, QRect(0, 0, 4, 2));
    }
    // Each source pixel becomes a 2 x 2 block. The two checked pixels lie on either side of the
    // seam, where smooth scaling would mix red and blue.
    EXPECT_EQ(device.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(device.pixel(2, 0), qRgb(0, 0, 255));
}

TEST(RuntimePalette, TablesFollowTheDisplay) {
    EXPECT_EQ(DisplayColourCount(4, 1), 16);
    EXPECT_EQ(DisplayColourCount(1, 8), 256);
    // The count is 2 to the power of the product of both arguments up to 256, but 16 bits report
    // 16777216, not 65536.
    EXPECT_EQ(DisplayColourCount(16, 1), 16777216);

    const auto sixteen = RuntimePalette(16);
    EXPECT_EQ(sixteen[1], qRgb(0, 0, 191));
    EXPECT_EQ(sixteen[7], qRgb(192, 192, 192));
    EXPECT_EQ(sixteen[8], qRgb(128, 128, 128));
    EXPECT_EQ(sixteen[14], qRgb(255, 255, 0));
    EXPECT_EQ(sixteen[15], qRgb(255, 255, 255));
    for (std::size_t i = 16; i < 256; ++i) {
        EXPECT_EQ(sixteen[i], qRgb(0, 0, 0)) << i;
    }

    const auto full = RuntimePalette(256);
    // Index 8 is grey in the 16-colour table but pale green here, so an index from one table
    // cannot be used with the other.
    EXPECT_EQ(full[8], qRgb(192, 220, 192));
    EXPECT_EQ(full[9], qRgb(166, 202, 240));
    EXPECT_EQ(full[246], qRgb(255, 251, 240));
    EXPECT_EQ(full[247], qRgb(160, 160, 164));
    EXPECT_EQ(full[255], qRgb(255, 255, 255));
    EXPECT_EQ(RuntimePalette(16777216), full);
    // The middle holds every colour of the 6-level cube.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                EXPECT_NE(
                    std::find(full.begin() + 10, full.end() - 10, qRgb(r * 51, g * 51, b * 51)),
                    full.end() - 10);
            }
        }
    }
}

} // namespace
} // namespace quarvel::imaging
