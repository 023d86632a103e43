// Our GIF decoder against ImageMagick's decoding of files written by netpbm
// and ImageMagick: both versions, interlace, transparency, local tables,
// frames at an offset, small code sizes.

#include "imaging/gif_animation.h"
#include "imaging/gif_decoder.h"
#include "imaging/image_view.h"
#include "reference_tools.h"

#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

using namespace reference;
namespace fs = std::filesystem;

// Compares GIF decoding with a reference for files written by command-line tools, then checks what
// travels with the pixels: delays, loop count, frame position and transparency. The fixture writes
// the source pictures and a three-frame animation, which several tests read from its folder.
// Single frames go through GifDecoder and TQVImageView, while GifAnimation is tested for whole
// screens, where each frame is laid over what the earlier ones left.
class GifReference : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"convert", "ppmtogif"}) {
            if (!HaveTool(tool)) {
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
            }
        }
        folder_ = CorpusFolder("gif");
        // Has to come before the command below, which reads photo.ppm from this folder.
        WriteSourcePictures(folder_);
        // Three frames of different colours, the later ones smaller and offset.
        ASSERT_TRUE(reference::Run(Expand(
            "convert -size 40x30 xc:white -fill red -draw 'rectangle 5,5 20,20' {d}/f1.png && "
            "convert -size 40x30 xc:white -fill blue -draw 'rectangle 10,10 30,25' {d}/f2.png && "
            "convert {d}/photo.ppm -resize '40x30!' -colors 64 {d}/f3.png && "
            "convert -delay 20 {d}/f1.png {d}/f2.png -delay 7 {d}/f3.png -loop 3 "
            "-layers OptimizeFrame {d}/anim.gif",
            folder_)));
    }
    fs::path folder_;
};

TEST_F(GifReference, EveryVariantDecodesLikeTheReference) {
    // The three animation rows have no command, since SetUp has already written anim.gif; the
    // number after the file name picks the frame.
    const Variant variants[] = {
        {"netpbm 256 colours", "ppmtogif {d}/c256.ppm > {d}/n256.gif", "n256.gif", 0, 8, 1},
        {"netpbm interlaced", "ppmtogif -interlace {d}/c256.ppm > {d}/ni.gif", "ni.gif", 0, 8, 1},
        {"netpbm 16 colours", "ppmtogif {d}/c16.ppm > {d}/n16.gif", "n16.gif", 0, 4, 1},
        {"netpbm transparent colour", "ppmtogif -transparent=rgb:80/00/00 {d}/c16.ppm > {d}/nt.gif",
         "nt.gif", 0, 4, 1},
        {"imagemagick photo quantised", "convert {d}/photo.ppm -colors 256 {d}/i256.gif",
         "i256.gif", 0, 8, 1},
        {"imagemagick interlaced", "convert {d}/photo.ppm -colors 200 -interlace GIF {d}/ii.gif",
         "ii.gif", 0, 8, 1},
        {"four colours (code size 2)", "convert {d}/c4.ppm {d}/i4.gif", "i4.gif", 0, 2, 1},
        {"black and white gives 1 bit", "convert {d}/bw.ppm {d}/bw.gif", "bw.gif", 0, 1, 1, true},
        {"red and blue gives 24 bits", "convert {d}/two.ppm {d}/two.gif", "two.gif", 0, 1, 1},
        {"animation frame 0", "", "anim.gif", 0},
        {"animation frame 1 (offset, local table)", "", "anim.gif", 1},
        {"animation frame 2", "", "anim.gif", 2},
    };
    for (const auto& variant : variants) {
        CheckAgainstReference(folder_, variant);
    }
    // The corpus holds both versions of the format.
    auto version = [&](const char* name) {
        const auto bytes = ReadBytes(folder_ / name);
        // The min keeps the range valid if a tool wrote fewer than six bytes; the comparison then
        // fails normally.
        return std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(6, bytes.size()));
    };
    EXPECT_EQ(version("n256.gif"), "GIF87a");
    EXPECT_EQ(version("i256.gif"), "GIF89a");
}

TEST_F(GifReference, FramesCarryTheirControlValues) {
    const auto bytes = ReadBytes(folder_ / "anim.gif");
    auto decoder = GifDecoder::Open(bytes, {});
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->frameCount(), 3);
    EXPECT_EQ(decoder->loopCount(), 2); // "-loop 3" is stored as two repetitions
    EXPECT_EQ(decoder->size(), QSize(40, 30));
    // GIF delays are in hundredths of a second, so "-delay 20" becomes 200 ms and "-delay 7"
    // becomes 70 ms.
    EXPECT_EQ(decoder->frameInfo(0).delayMs, 200);
    EXPECT_EQ(decoder->frameInfo(2).delayMs, 70);
    const auto& second = decoder->frameInfo(1);
    // OptimizeFrame cuts the second frame down to the area that changed, so it starts right of the
    // edge and is narrower than the 40-pixel screen. The exact numbers are left to the tool.
    EXPECT_GT(second.x, 0);
    EXPECT_LT(second.width, 40);

    TQVImageView view;
    // The index is set before loading because it selects the frame to load; the view's values must
    // then match those of the decoder's frame 1.
    view.Params().imageIndex = 1;
    ASSERT_TRUE(view.LoadFromStream(bytes));
    EXPECT_EQ(view.Params().gif.x, second.x);
    EXPECT_EQ(view.Params().gif.y, second.y);
    // The first "-delay 20" covers the second picture as well, as the setting holds until the next
    // one.
    EXPECT_EQ(view.Params().gif.delayMs, 200);
    EXPECT_EQ(view.Params().imageCount, 3);

    // Indexes start at 0, so 3 is the first invalid one for three frames. The view has just loaded
    // successfully, which shows that a failed load also sets BadImage on a view already in use.
    view.Params().imageIndex = 3; // past the last frame
    EXPECT_FALSE(view.LoadFromStream(bytes));
    EXPECT_TRUE(view.BadImage());
}

TEST_F(GifReference, TransparentIndexAndColourComeFromTheControlExtension) {
    ASSERT_TRUE(reference::Run(
        Expand("ppmtogif -transparent=rgb:80/00/00 {d}/c16.ppm > {d}/t.gif", folder_)));
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(ReadBytes(folder_ / "t.gif")));
    EXPECT_TRUE(view.Params().gif.hasTransparency);
    // The command gives the colour in hex, and 80 is 128.
    EXPECT_EQ(view.Params().gif.transparentColour, qRgb(128, 0, 0));
    // Looking the colour up through the index proves that index and colour describe the same
    // palette entry.
    EXPECT_EQ(view.Params().palette.at(view.Params().gif.transparentIndex), qRgb(128, 0, 0));
}

} // namespace
} // namespace quarvel::imaging

namespace quarvel::imaging {
namespace {

// Frames with each disposal method, transparency, and a frame reaching past
// the screen's right edge, composed like ImageMagick's -coalesce.
TEST_F(GifReference, ComposedScreensEqualTheCoalescedReference) {
    // The last frame is 11 pixels wide at x = 20, so it ends at 31 on a screen of 30. The blue
    // frame has to vanish before the green one is drawn, and the green one's area, which overlaps
    // the first red square, is cleared before the yellow one. "+adjoin" writes each composed
    // screen to its own file, co-0.pam to co-4.pam.
    ASSERT_TRUE(reference::Run(Expand(
        "cd {d} && convert -size 11x11 xc:red r.png && "
        "convert -size 18x11 xc:blue -fill none -draw 'color 3,3 point' b.png && "
        "convert -size 9x9 xc:none -fill green -draw 'circle 4,4 7,5' g.png && "
        "convert -size 30x5 xc:yellow y.png && "
        "convert -dispose none -page 30x20+2+2 r.png -dispose previous -page 30x20+8+5 b.png "
        "-dispose background -page 30x20+11+6 g.png -dispose none -page 30x20+0+15 y.png "
        "-page 30x20+20+0 r.png -loop 0 disp.gif && "
        "convert disp.gif -alpha set -background none -coalesce +adjoin -depth 8 co-%d.pam",
        folder_)));
    auto animation = GifAnimation::Open(ReadBytes(folder_ / "disp.gif"));
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->frameCount(), 5);
    EXPECT_EQ(animation->size(), QSize(30, 20));
    // Going from 4 back to 2 cannot build on the current screen, because later frames have already
    // changed it.
    for (int index : {0, 1, 2, 3, 4, 2}) { // the last one starts again from the first frame
        SCOPED_TRACE(index);
        auto expected = ReadNetpbm(folder_ / ("co-" + std::to_string(index) + ".pam"));
        ASSERT_TRUE(expected);
        auto screen = animation->screen(index);
        ASSERT_TRUE(screen);
        EXPECT_EQ(ComparePixels(*screen, *expected, true), "");
        // Alpha is compared as well because clearing to the background leaves transparent pixels.
        EXPECT_EQ(CompareAlpha(*screen, *expected), "");
    }
    // Five frames have indexes 0 to 4, so 5 must give no screen.
    EXPECT_FALSE(animation->screen(5));
}

} // namespace
} // namespace quarvel::imaging
