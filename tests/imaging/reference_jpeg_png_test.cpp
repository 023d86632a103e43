// Our JPEG and PNG wrappers against the libraries' own command-line
// decoders (djpeg) and ImageMagick, over every colour type and layout.

#include "imaging/image_view.h"
#include "reference_tools.h"

#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

using namespace reference;

// JPEG loses detail, so the decoded pixels can't be compared with the source picture. The
// yardstick is what djpeg makes of the same file, and the match must be exact.
TEST(JpegReference, EqualsLibjpegsOwnOutput) {
    for (const char* tool : {"cjpeg", "djpeg"}) {
        if (!HaveTool(tool)) {
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        }
    }
    const auto folder = CorpusFolder("jpeg");
    WriteSourcePictures(folder);
    // The numbers are the image index, bits per sample and samples per pixel. The greyscale file
    // must report 1 sample, yet its bitmap is still expected as RGB888; ReadNetpbm likewise
    // spreads djpeg's single grey value over red, green and blue.
    const Variant variants[] = {
        {"baseline 2x2 sampling", "cjpeg {d}/photo.ppm > {d}/b.jpg", "b.jpg", 0, 8, 3},
        {"progressive", "cjpeg -progressive {d}/photo.ppm > {d}/p.jpg", "p.jpg", 0, 8, 3},
        {"1x1 sampling, quality 30", "cjpeg -sample 1x1 -quality 30 {d}/photo.ppm > {d}/s.jpg",
         "s.jpg", 0, 8, 3},
        {"optimised with restarts", "cjpeg -optimize -restart 1 {d}/c256.ppm > {d}/r.jpg", "r.jpg",
         0, 8, 3},
        {"greyscale", "cjpeg -grayscale {d}/photo.ppm > {d}/g.jpg", "g.jpg", 0, 8, 1},
    };
    for (const auto& variant : variants) {
        CheckAgainstReference(folder, variant, [](const std::filesystem::path& file) {
            return DecodeWithTool("djpeg -pnm", file);
        });
    }
}

TEST(PngReference, EveryColourTypeAndDepthDecodesLikeTheReference) {
    for (const char* tool : {"convert", "pnmtopng"}) {
        if (!HaveTool(tool)) {
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        }
    }
    const auto folder = CorpusFolder("png");
    WriteSourcePictures(folder);
    // Bits and samples describe the file, not the decoded bitmap: a 16-bit or a palette file
    // reports its own depth, while CheckAgainstReference still wants RGB888 because `oneBit` stays
    // false, even for the 1-bit files. The last flag, where given, turns on the alpha comparison.
    // Transparent pixels are not skipped here, so their colours must match too.
    const Variant variants[] = {
        {"rgb 8", "convert {d}/photo.ppm PNG24:{d}/rgb8.png", "rgb8.png", 0, 8, 3},
        {"rgb 16", "convert {d}/photo.ppm -depth 16 PNG48:{d}/rgb16.png", "rgb16.png", 0, 16, 3},
        {"rgba 8", "convert {d}/alpha.pam PNG32:{d}/rgba8.png", "rgba8.png", 0, 8, 4, false, false,
         true},
        {"rgba 16", "convert {d}/alpha.pam -depth 16 PNG64:{d}/rgba16.png", "rgba16.png", 0, 16, 4,
         false, false, true},
        {"palette 8", "pnmtopng {d}/c256.ppm > {d}/pal8.png", "pal8.png", 0, 8, 1},
        {"palette 4", "pnmtopng {d}/c16.ppm > {d}/pal4.png", "pal4.png", 0, 4, 1},
        {"palette 2 with tRNS", "pnmtopng -transparent=rgb:ff/00/00 {d}/two.ppm > {d}/pal1t.png",
         "pal1t.png", 0, 1, 1, false, false, true},
        {"grey 1", "convert {d}/bw.ppm -define png:bit-depth=1 -define png:color-type=0 {d}/g1.png",
         "g1.png", 0, 1, 1},
        {"grey 8", "convert {d}/photo.ppm -colorspace gray -define png:color-type=0 {d}/g8.png",
         "g8.png", 0, 8, 1},
        {"grey with alpha",
         "convert {d}/alpha.pam -colorspace gray -define png:color-type=4 {d}/ga.png", "ga.png", 0,
         8, 2, false, false, true},
        {"rgb with tRNS colour", "pnmtopng -transparent=rgb:00/00/00 {d}/photo.ppm > {d}/rgbt.png",
         "rgbt.png", 0, 8, 3, false, false, true},
        {"interlaced", "pnmtopng -interlace {d}/photo.ppm > {d}/i.png", "i.png", 0, 8, 3},
        {"interlaced with alpha", "convert {d}/alpha.pam -interlace PNG PNG32:{d}/ia.png", "ia.png",
         0, 8, 4, false, false, true},
    };
    for (const auto& variant : variants) {
        CheckAgainstReference(folder, variant);
    }
    // ImageMagick changes the values of 16-bit grey files on reading;
    // netpbm's libpng-based reader gives the samples themselves.
    for (const Variant& variant : {
             // The second variant has no command and reads the rgb16.png made by the loop above,
             // so this loop must come after it. Samples with a maximum of 65535 are rounded to 8
             // bits by ReadNetpbm before the comparison.
             Variant{"grey 16", "convert {d}/photo.ppm -colorspace gray -depth 16 {d}/g16.png",
                     "g16.png", 0, 16, 1},
             Variant{"rgb 16 through netpbm", "", "rgb16.png", 0, 16, 3},
         }) {
        CheckAgainstReference(folder, variant, [](const std::filesystem::path& file) {
            return DecodeWithTool("pngtopam", file);
        });
    }
}

TEST(PngReference, AlphaIsKeptOnlyWhenItCarriesTransparency) {
    if (!HaveTool("convert")) {
        GTEST_SKIP() << "convert is not installed";
    }
    const auto folder = CorpusFolder("png-alpha");
    WriteSourcePictures(folder);
    // PNG32 forces an alpha channel into the first file although each of its values is 255; the
    // second has values of 0, from 128 to 150, and 255.
    ASSERT_TRUE(reference::Run(Expand("convert {d}/photo.ppm -alpha opaque PNG32:{d}/opaque.png && "
                                      "convert {d}/alpha.pam PNG32:{d}/translucent.png",
                                      folder)));
    TQVImageView view;
    ASSERT_TRUE(view.LoadFromStream(ReadBytes(folder / "opaque.png")));
    EXPECT_EQ(view.Params().samplesPerPixel, 4); // the file has an alpha channel ...
    EXPECT_TRUE(view.AlphaChannel().isNull());   // ... that is dropped again
    // The same view is loaded again, so the missing alpha of the first picture must not carry over
    // to this one.
    ASSERT_TRUE(view.LoadFromStream(ReadBytes(folder / "translucent.png")));
    ASSERT_FALSE(view.AlphaChannel().isNull());
    // Alpha comes as a separate 8-bit image whose grey value is the opacity, one of the two forms
    // CompareAlpha can read.
    EXPECT_EQ(view.AlphaChannel().format(), QImage::Format_Grayscale8);
}

} // namespace
} // namespace quarvel::imaging

namespace quarvel::imaging {
namespace {

// The file stores four ink components, but the view must report 3 samples and hold RGB pixels
// equal to those djpeg writes. Comparing with photo.ppm would fail on both the colour conversion
// and the JPEG loss.
TEST(JpegReference, CmykPicturesEqualLibjpegsOwnConversion) {
    for (const char* tool : {"convert", "djpeg"}) {
        if (!reference::HaveTool(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    const auto folder = reference::CorpusFolder("jpeg-cmyk");
    reference::WriteSourcePictures(folder);
    reference::CheckAgainstReference(
        folder,
        {"cmyk", "convert {d}/photo.ppm -colorspace CMYK {d}/cmyk.jpg", "cmyk.jpg", 0, 8, 3},
        [](const std::filesystem::path& file) {
            return reference::DecodeWithTool("djpeg -pnm", file);
        });
}

} // namespace
} // namespace quarvel::imaging

namespace quarvel::imaging {
namespace {

// The last scan of a progressive file repeated: libjpeg only warns about the
// odd progression, so only a cap on scans stops such a file.
TEST(JpegReference, ProgressiveFilesWithEndlessScansAreRefused) {
    if (!reference::HaveTool("cjpeg")) {
        GTEST_SKIP() << "cjpeg is not installed";
    }
    const auto folder = reference::CorpusFolder("jpeg-scans");
    reference::WriteSourcePictures(folder);
    ASSERT_TRUE(
        reference::Run(reference::Expand("cjpeg -progressive {d}/photo.ppm > {d}/p.jpg", folder)));
    const auto bytes = reference::ReadBytes(folder / "p.jpg");
    // Finds the last start-of-scan marker, FF DA. Inside compressed scan data an FF byte is
    // followed by 00 or a restart marker, so this pair can't turn up there by chance. Zero can
    // stand for "not found" because a JPEG file begins with FF D8.
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
            lastScan = i;
        }
    }
    ASSERT_GT(lastScan, 0u);
    // Cutting the two marker bytes off lets further scans be added; `repeated` puts them back at
    // the end.
    const std::size_t end = bytes.size() - 2; // the end-of-image marker
    // `times` counts the extra copies: the original scan stays in place, so repeated(20) holds the
    // last scan 21 times.
    auto repeated = [&](int times) {
        std::vector<std::uint8_t> file(bytes.begin(), bytes.begin() + end);
        for (int i = 0; i < times; ++i) {
            // The copy is taken from `bytes` and not from `file`, since growing `file` may move
            // its storage and invalidate iterators into it.
            file.insert(file.end(), bytes.begin() + lastScan, bytes.begin() + end);
        }
        file.push_back(0xFF);
        file.push_back(0xD9);
        return file;
    };
    TQVImageView view;
    // The two calls bracket the cap: 20 extra scans must still load, so that ordinary progressive
    // files are not turned away, and 2000 must not.
    EXPECT_TRUE(view.LoadFromStream(repeated(20)));
    EXPECT_FALSE(view.LoadFromStream(repeated(2000)));
    // The view had just loaded a good picture, so the refused load has to set the flag itself.
    EXPECT_TRUE(view.BadImage());
}

} // namespace
} // namespace quarvel::imaging
