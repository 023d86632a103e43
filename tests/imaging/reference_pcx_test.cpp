// Our PCX decoder against ImageMagick's decoding of files written by netpbm
// and ImageMagick: 1-bit, 4-bit packed, 4 planes of 1 bit, 8-bit with the
// 768-byte table, and 3 planes of 8 bits.

#include "reference_tools.h"

#include <gtest/gtest.h>

namespace quarvel::imaging {
namespace {

using namespace reference;

TEST(PcxReference, EveryPlaneLayoutDecodesLikeTheReference) {
    for (const char* tool : {"convert", "ppmtopcx"}) {
        if (!HaveTool(tool)) {
            GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
        }
    }
    const auto folder = CorpusFolder("pcx");
    WriteSourcePictures(folder);
    const Variant variants[] = {
        {"1 plane of 4 bits", "ppmtopcx -packed {d}/c16.ppm > {d}/p4.pcx", "p4.pcx", 0, 4, 1},
        {"4 planes of 1 bit", "ppmtopcx {d}/c16.ppm > {d}/q4.pcx", "q4.pcx", 0, 4, 1},
        {"1 plane of 8 bits", "ppmtopcx {d}/c256.ppm > {d}/p8.pcx", "p8.pcx", 0, 8, 1},
        {"3 planes of 8 bits", "ppmtopcx {d}/photo.ppm > {d}/p24.pcx", "p24.pcx", 0, 8, 3},
        {"imagemagick 8 bits", "convert {d}/c256.ppm -type palette PCX:{d}/i8.pcx", "i8.pcx", 0, 8,
         1},
        {"imagemagick 24 bits", "convert {d}/photo.ppm PCX:{d}/i24.pcx", "i24.pcx", 0, 8, 3},
    };
    for (const auto& variant : variants) {
        CheckAgainstReference(folder, variant);
    }
    // ImageMagick shows 1-bit PCX files inverted against their header
    // colours; netpbm's reader and the source picture agree with each other.
    CheckAgainstReference(
        folder,
        {"1 plane of 1 bit", "ppmtopcx -packed {d}/bw.ppm > {d}/p1.pcx", "p1.pcx", 0, 1, 1, true},
        [](const std::filesystem::path& file) { return DecodeWithTool("pcxtoppm", file); });
    EXPECT_EQ(DecodeWithTool("pcxtoppm", folder / "p1.pcx")->pixels,
              ReadNetpbm(folder / "bw.ppm")->pixels);
}

} // namespace
} // namespace quarvel::imaging
