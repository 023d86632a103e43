// Our TIFF decoding against libtiff's own, on files written by libtiff's
// tools (tiffcp, tiffmedian, tiff2bw, tiffdither, fax2tiff) and ImageMagick.
// Every variant must decode to exactly the pixels libtiff gives.

#include "imaging/image_view.h"
#include "imaging/tiff_decoder.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tiffio.h>
#include <vector>

namespace quarvel::imaging {
namespace {

// Checks the TIFF decoder against libtiff pixel by pixel over many compressions, layouts and bit
// orders. The fixture writes source pictures once through libtiff, with values computed from the
// coordinates, and derives more from them with command-line tools. Its tests then make further
// variants in the same temporary folder, so a new test needs file names of its own. ExpectSame
// sends a file through ReferenceDecode and OurDecode and reports the first pixel that differs. The
// tools have to be installed, since a tool that fails also fails the test.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + salt) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

// A source picture written through libtiff itself: one strip, chunky,
// uncompressed; tiffcp then makes the variants.
struct Source {
    // The sources are initialised by position in SetUpTestSuite, so the order of these fields
    // matters.
    int width = 0;
    int height = 0;
    int bits = 8;
    int samples = 1;
    int photometric = PHOTOMETRIC_MINISBLACK;
    int compression = COMPRESSION_NONE;
    // May return more bits than a sample holds; WriteSource keeps the low ones.
    std::function<std::uint32_t(int x, int y, int sample)> value;
    // All reds, then all greens, then all blues, with one entry per possible sample value in each
    // part. Empty for pictures without a palette.
    std::vector<std::uint16_t> colorMap;
};

bool WriteSource(const std::string& path, const Source& s) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (tif == nullptr) {
        return false;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    // As many rows per strip as the picture has makes it one strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.height);
    if (s.photometric == PHOTOMETRIC_SEPARATED) {
        TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    }
    if (!s.colorMap.empty()) {
        // libtiff wants a pointer to each colour's table, so the flat map is cut in three: 768
        // values give 256 per colour.
        const std::size_t n = s.colorMap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.colorMap.data(), s.colorMap.data() + n,
                     s.colorMap.data() + 2 * n);
    }
    // Rows are padded to whole bytes: 37 samples of 4 bits are 148 bits, which round up to 19
    // bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(s.width) * s.samples * s.bits + 7) / 8;
    std::vector<std::uint8_t> row(rowBytes);
    bool ok = true;
    for (int y = 0; y < s.height; ++y) {
        // Samples smaller than a byte are ORed into place, so bits left from the previous row
        // would show through.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < s.samples; ++c) {
                const std::uint32_t v = s.value(x, y, c) & ((1u << s.bits) - 1);
                const std::size_t i = static_cast<std::size_t>(x) * s.samples + c;
                if (s.bits == 16) {
                    // libtiff takes 16-bit samples in the machine's own byte order and sees to the
                    // order in the file itself.
                    reinterpret_cast<std::uint16_t*>(row.data())[i] = static_cast<std::uint16_t>(v);
                } else if (s.bits == 8) {
                    row[i] = static_cast<std::uint8_t>(v);
                } else {
                    const std::size_t bit = i * s.bits;
                    // Packs from the high bit down. For 2-bit samples, sample 5 starts at bit 10,
                    // so it goes into byte 1 shifted left by 8 - 2 - 2 = 4. The sizes used here,
                    // 1, 2 and 4, divide 8, so a sample never straddles two bytes.
                    row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.bits - bit % 8));
                }
            }
        }
        // After the first failed row no more are written, but the loop runs out normally so that
        // the file is still closed.
        ok = ok && TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tif);
    return ok;
}

// Black shapes on white with vertical coherence (the two-dimensional fax
// modes), plus rows of long runs for the make-up codes beyond 1728.
std::uint32_t FaxPattern(int x, int y) {
    // A 1 is black only in the pictures written as MINISWHITE; "mono" uses the same pattern as
    // MINISBLACK, where 1 is white. The first test below gives a disc of radius 20, slanted
    // stripes three pixels wide and an upright bar.
    const int dx = x - 180;
    const int dy = y - 30;
    if (dx * dx + dy * dy < 400 || (x + 2 * y) % 37 < 3 || (x > 300 && x < 310)) {
        return 1;
    }
    // Pixels 41 to 2299 are black in these rows, a run of at least 2259. That is more than one
    // ordinary make-up code can express, and it is why the fax sources are 2600 wide.
    if (y % 11 == 5) {
        return x > 40 && x < 2300 ? 1 : 0;
    }
    // Bands of 97 pixels, alternately white and black.
    if (y % 13 == 7) {
        return (x / 97) % 2;
    }
    // Scattered specks: the hash is taken per cell of 5 by 4 pixels, so a speck spans several rows
    // and gives the two-dimensional modes edges to follow.
    return Hash(static_cast<std::uint32_t>(x / 5), static_cast<std::uint32_t>(y / 4), 9) % 23 == 0;
}

std::vector<std::uint16_t> ColorMap(int entries, bool sixteenBit) {
    std::vector<std::uint16_t> map(static_cast<std::size_t>(entries) * 3);
    for (std::size_t i = 0; i < map.size(); ++i) {
        // Without sixteenBit every entry stays below 256. Some writers store 8-bit colours
        // unscaled like this, and libtiff recognises such a map by that range, so "pal4" checks
        // that both decoders agree on it.
        const std::uint32_t h = Hash(static_cast<std::uint32_t>(i), 3, 77);
        map[i] = sixteenBit ? static_cast<std::uint16_t>(h) : static_cast<std::uint16_t>(h & 0xFF);
    }
    return map;
}

int RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Puts the tool's error output into the text that a failure prints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A tool that cannot be started or needs more than 30 seconds gives -1 without a message of
    // its own; the callers compare the result with 0 and stop there.
    if (!process.waitForFinished(30000)) {
        return -1;
    }
    // After a crash the exit code means nothing, so a crash is reported as -1.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (code != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAll().toStdString();
    }
    return code;
}

// ImageMagick's own program (a plain "convert" on PATH may be something else).
QString Magick() {
    return QFile::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
}

QImage ReferenceDecode(const std::string& path, int directory) {
    // The handler is global to the process, so this silences libtiff's warnings for later calls as
    // well.
    TIFFSetWarningHandler(nullptr);
    // The deleter closes the file on each of the return paths below.
    std::unique_ptr<TIFF, void (*)(TIFF*)> tif(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tif || !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(directory))) {
        return {};
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    // The top-left orientation puts the first row at the start of the raster, where the plain call
    // would begin at the bottom. The final 1 makes libtiff stop at an error, so a damaged file
    // does not pass as a half-filled reference.
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster.data(), ORIENTATION_TOPLEFT,
                                   1)) {
        return {};
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < width; ++x) {
            // libtiff packs red into the low byte while QRgb has blue there, so the channels are
            // taken apart and packed again. Alpha is dropped.
            const std::uint32_t p = raster[y * width + x];
            line[x] = qRgb(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p));
        }
    }
    return image;
}

QByteArray ReadAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Borrows the array's memory without copying, so the span is valid only while the array lives
// unchanged.
std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// Gives nothing both when the file is refused on opening and when only the frame fails, so callers
// need not tell the two apart.
std::optional<DecodedFrame> OurDecode(const QByteArray& bytes, int directory) {
    auto decoder = OpenTiffDecoder(Bytes(bytes));
    if (!decoder) {
        return std::nullopt;
    }
    return decoder->frame(directory);
}

// The first differing pixel, as text, or empty when the pictures are equal.
std::string Difference(const QImage& ours, const QImage& reference) {
    // Must come first: the loop below looks up the reference at coordinates taken from our
    // picture.
    if (ours.size() != reference.size()) {
        return "size " + std::to_string(ours.width()) + "x" + std::to_string(ours.height()) +
               " vs " + std::to_string(reference.width()) + "x" +
               std::to_string(reference.height());
    }
    // Our frames come as Format_Mono or Format_RGB888; one common format makes the pixels
    // comparable with the reference, which is already RGB32.
    const QImage a = ours.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The top byte is alpha, which is no part of the comparison.
            const QRgb p = a.pixel(x, y) & 0xFFFFFF;
            const QRgb q = reference.pixel(x, y) & 0xFFFFFF;
            if (p != q) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d: ours %06x, libtiff %06x", x, y, p,
                              q);
                return text;
            }
        }
    }
    return {};
}

class TiffReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        // Red is a smooth ramp and the other channels are noise, so predictor and compression meet
        // both kinds of data. Masked to 8 bits the ramp wraps: x = 60, y = 36 gives 276, stored as
        // 20.
        auto rgb = [](int x, int y, int c) {
            return c == 0 ? static_cast<std::uint32_t>(x * 4 + y) : Hash(x, y, c) >> 3;
        };
        auto wide = [](int x, int y, int c) { return Hash(x, y, c) >> 7; };
        // Halving x makes neighbouring pixels equal in pairs, which gives the run-length coders
        // something to find.
        auto grey = [](int x, int y, int) { return Hash(x / 2, y, 5) >> 5; };
        // Matched with the names below by position, so a new source needs its name at the same
        // place in that list.
        const Source sources[] = {
            {61, 37, 8, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, rgb, {}},
            {23, 17, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, wide, {}},
            {45, 19, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, grey, {}},
            {45, 19, 8, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, grey, {}},
            {29, 13, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, wide, {}},
            {37, 11, 4, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, grey, {}},
            {37, 11, 2, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_NONE, grey, {}},
            {33, 21, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, grey, ColorMap(256, true)},
            {33, 21, 4, 1, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, grey, ColorMap(16, false)},
            {19, 23, 8, 4, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, rgb, {}},
            {2600,
             61,
             1,
             1,
             PHOTOMETRIC_MINISWHITE,
             COMPRESSION_NONE,
             [](int x, int y, int) { return FaxPattern(x, y); },
             {}},
            {77,
             31,
             1,
             1,
             PHOTOMETRIC_MINISBLACK,
             COMPRESSION_NONE,
             [](int x, int y, int) { return FaxPattern(x * 3, y); },
             {}},
            {2600,
             61,
             1,
             1,
             PHOTOMETRIC_MINISWHITE,
             COMPRESSION_CCITTRLE,
             [](int x, int y, int) { return FaxPattern(x, y); },
             {}},
        };
        const char* names[] = {"rgb8", "rgb16", "grey8", "white8", "grey16", "grey4", "white2",
                               "pal8", "pal4",  "cmyk",  "fax",    "mono",   "mh"};
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            ASSERT_TRUE(WriteSource(path(names[i]), sources[i])) << names[i];
        }
        // Pictures made by the other tools from those sources.
        ASSERT_EQ(RunTool("tiffmedian", {q("rgb8"), q("median")}), 0);
        ASSERT_EQ(RunTool("tiff2bw", {q("rgb8"), q("tiff2bw")}), 0);
        ASSERT_EQ(RunTool("tiffdither", {q("grey8"), q("dither")}), 0);
        ASSERT_EQ(RunTool("tiffcp", {"-c", "none", q("fax"), dir_->filePath("fax.pbm.tif")}), 0);
        // The order of these runs is fixed: fax.pbm is the input of the three ImageMagick runs
        // that follow, and the last of those writes the fax.g3 that both fax2tiff runs read.
        ASSERT_EQ(RunTool(Magick(), {q("fax"), dir_->filePath("fax.pbm")}), 0);
        ASSERT_EQ(
            RunTool(Magick(), {dir_->filePath("fax.pbm"), "-compress", "Group4", q("magick_g4")}),
            0);
        ASSERT_EQ(
            RunTool(Magick(), {dir_->filePath("fax.pbm"), "-compress", "Fax", q("magick_g3")}), 0);
        ASSERT_EQ(RunTool(Magick(), {dir_->filePath("fax.pbm"), "g3:" + dir_->filePath("fax.g3")}),
                  0);
        // A raw fax stream does not state its width, so the 2600 of the "fax" source has to be
        // given by hand.
        ASSERT_EQ(RunTool("fax2tiff", {"-M", "-X", "2600", "-8", "-o", q("fax2tiff_g4"),
                                       dir_->filePath("fax.g3")}),
                  0);
        ASSERT_EQ(RunTool("fax2tiff", {"-M", "-X", "2600", "-5", "-p", "-o", q("fax2tiff_g3"),
                                       dir_->filePath("fax.g3")}),
                  0);
    }
    // Destroying the object deletes the folder with everything the tests put into it.
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string path(const std::string& name) {
        return dir_->filePath(QString::fromStdString(name) + ".tif").toStdString();
    }
    static QString q(const std::string& name) { return QString::fromStdString(path(name)); }

    // Checks one file: our pixels equal libtiff's for that directory.
    static void ExpectSame(const std::string& file, int directory = 0) {
        // The reference is read first, so a file that libtiff itself rejects is reported as a bad
        // test file rather than as a fault of our decoder. A failed ASSERT leaves only this
        // function; the calling loop goes on to the next variant.
        const QImage reference = ReferenceDecode(file, directory);
        ASSERT_FALSE(reference.isNull()) << "libtiff cannot read " << file;
        const auto ours = OurDecode(ReadAll(file), directory);
        ASSERT_TRUE(ours.has_value()) << "we cannot read " << file;
        EXPECT_EQ(Difference(ours->image, reference), "") << file;
    }

    // Static because googletest builds a new fixture object for each test, while the generated
    // files are to be shared by them all.
    static std::unique_ptr<QTemporaryDir> dir_;
};

std::unique_ptr<QTemporaryDir> TiffReference::dir_;

TEST_F(TiffReference, ColourAndGreyVariantsDecodeLikeLibtiff) {
    struct Named {
        const char* name;
        int bits;
    };
    // The bit depth serves only to skip the variants that tiffcp cannot make.
    const Named sources[] = {{"rgb8", 8},    {"rgb16", 16}, {"grey8", 8},  {"white8", 8},
                             {"grey16", 16}, {"grey4", 4},  {"white2", 2}, {"pal8", 8},
                             {"pal4", 4},    {"cmyk", 8},   {"median", 8}, {"tiff2bw", 8},
                             {"dither", 1}};
    // Between them these cover rows per strip (-r), separate colour planes (-p separate), the
    // horizontal predictor (lzw:2) and both byte orders (-B, -L). The position in the list becomes
    // part of the output name, as in "rgb8_4".
    const QStringList variants[] = {
        {"-c", "none"},
        {"-c", "lzw"},
        {"-c", "lzw:2"},
        {"-c", "packbits"},
        {"-c", "lzw", "-r", "4"},
        {"-c", "packbits", "-p", "separate", "-r", "3"},
        {"-c", "lzw:2", "-p", "separate"},
        {"-c", "none", "-p", "separate", "-B"},
        {"-c", "lzw:2", "-B", "-r", "5"},
        {"-c", "packbits", "-L"},
    };
    for (const auto& [source, bits] : sources) {
        for (std::size_t v = 0; v < std::size(variants); ++v) {
            const std::string name = std::string(source) + "_" + std::to_string(v);
            // tiffcp makes planar files of 8-bit samples only, and predicts
            // samples of 8 bits or more only.
            if ((bits != 8 && variants[v].contains("separate")) ||
                (bits < 8 && variants[v].contains("lzw:2"))) {
                // So "rgb16" misses the three planar variants but keeps lzw:2, while "grey4" is
                // left with variants 0, 1, 3, 4 and 9.
                continue;
            }
            QStringList arguments = variants[v];
            arguments << q(source) << q(name);
            ASSERT_EQ(RunTool("tiffcp", arguments), 0) << name;
            // Lasts until the end of this pass, so a failure inside ExpectSame also shows the
            // options that made the file.
            SCOPED_TRACE(name + ": tiffcp " + variants[v].join(' ').toStdString());
            ExpectSame(path(name));
        }
    }
}

TEST_F(TiffReference, FaxVariantsDecodeLikeLibtiff) {
    // Each strip is coded on its own, so -r decides how often the two-dimensional modes start
    // afresh: 61 rows at 7 per strip give nine strips, the last with 5 rows. The lsb2msb variants
    // reverse the bits within each byte, also for data that is not fax coded.
    const QStringList variants[] = {
        {"-c", "g3"},
        {"-c", "g3:2d"},
        {"-c", "g3:fill"},
        {"-c", "g3:2d:fill"},
        {"-c", "g4"},
        {"-c", "g4", "-r", "7"},
        {"-c", "g3:2d", "-r", "1"},
        {"-c", "g4", "-f", "lsb2msb"},
        {"-c", "g3:2d", "-f", "lsb2msb", "-B"},
        {"-c", "none", "-f", "lsb2msb"},
        {"-c", "packbits"},
        {"-c", "lzw"},
    };
    for (const char* source : {"fax", "mono", "dither"}) {
        for (std::size_t v = 0; v < std::size(variants); ++v) {
            // The "_fax" part keeps these files apart from those of the colour test, which also
            // makes variants of "dither".
            const std::string name = std::string(source) + "_fax" + std::to_string(v);
            QStringList arguments = variants[v];
            arguments << q(source) << q(name);
            ASSERT_EQ(RunTool("tiffcp", arguments), 0) << name;
            SCOPED_TRACE(name + ": tiffcp " + variants[v].join(' ').toStdString());
            ExpectSame(path(name));
        }
    }
    // These were finished during setup by libtiff, ImageMagick and fax2tiff, and are read as they
    // are without passing through tiffcp.
    for (const char* made : {"mh", "magick_g4", "magick_g3", "fax2tiff_g4", "fax2tiff_g3"}) {
        SCOPED_TRACE(made);
        ExpectSame(path(made));
    }
}

TEST_F(TiffReference, ImageMagickVariantsDecodeLikeLibtiff) {
    const QStringList variants[] = {
        {"-compress", "LZW"},
        {"-compress", "RLE"},
        {"-depth", "8", "-compress", "LZW", "-define", "tiff:predictor=2"},
        {"-type", "Palette", "-compress", "LZW"},
        {"-type", "Grayscale", "-depth", "4"},
        {"-endian", "MSB", "-compress", "LZW", "-define", "tiff:predictor=2"},
        {"-interlace", "Plane", "-compress", "RLE"},
        {"-depth", "8", "-interlace", "Plane", "-compress", "LZW"},
        {"-define", "tiff:rows-per-strip=1", "-compress", "LZW"},
        {"-type", "Bilevel", "-compress", "Group4", "-define", "tiff:fill-order=lsb"},
        {"-type", "Bilevel", "-compress", "Fax", "-endian", "MSB"},
        {"-type", "TrueColorAlpha", "-compress", "LZW"}, // opaque: the alpha samples are skipped
    };
    for (std::size_t v = 0; v < std::size(variants); ++v) {
        const std::string name = "magick_" + std::to_string(v);
        // The picture is generated anew for each variant. The variants need not match one another,
        // because both decoders read the same finished file.
        QStringList arguments = {"-size", "37x23", "plasma:fractal", "-seed", "5"};
        arguments << variants[v] << q(name);
        ASSERT_EQ(RunTool(Magick(), arguments), 0) << name;
        SCOPED_TRACE(name + ": " + variants[v].join(' ').toStdString());
        ExpectSame(path(name));
    }
}

// ExpectSame converts to RGB32 before comparing, so it would not notice a bilevel picture that
// came back in a larger format. Here the format itself is checked, with 4-bit grey as the
// counterpart that does expand.
TEST_F(TiffReference, BilevelPicturesStayOneBit) {
    for (const char* name : {"fax", "mono", "mh"}) {
        const auto ours = OurDecode(ReadAll(path(name)), 0);
        ASSERT_TRUE(ours.has_value()) << name;
        EXPECT_EQ(ours->image.format(), QImage::Format_Mono) << name;
    }
    const auto grey = OurDecode(ReadAll(path("grey4")), 0);
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(grey->image.format(), QImage::Format_RGB888);
}

TEST_F(TiffReference, AnyDirectoryOfAMultiPageFile) {
    // Given several inputs, tiffcp writes one directory for each, in order. The three differ in
    // size, depth and colour type, so a value carried over from another page would show.
    ASSERT_EQ(RunTool("tiffcp", {"-c", "lzw", q("rgb8"), q("fax"), q("pal4"), q("pages")}), 0);
    auto decoder = OpenTiffDecoder(Bytes(ReadAll(path("pages"))));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->frameCount(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        ExpectSame(path("pages"), page);
    }
    // Pages count from 0, so 3 is the first one past the end.
    EXPECT_FALSE(decoder->frame(3).has_value());
}

TEST_F(TiffReference, TiledPicturesAreRefused) {
    ASSERT_EQ(RunTool("tiffcp", {"-t", "-w", "16", "-l", "16", q("rgb8"), q("tiled")}), 0);
    // Shows that the file is sound and libtiff reads it, so the refusal that follows is down to
    // the tiles.
    ASSERT_FALSE(ReferenceDecode(path("tiled"), 0).isNull());
    EXPECT_FALSE(OurDecode(ReadAll(path("tiled")), 0).has_value());
    // The image holder shows its placeholder for it.
    TQVImageView view;
    EXPECT_FALSE(view.LoadFromFile(path("tiled")));
    EXPECT_TRUE(view.BadImage());
    // The counterpart: the same source picture in strips must load through the same view class.
    ASSERT_EQ(RunTool("tiffcp", {"-c", "lzw", q("rgb8"), q("strips")}), 0);
    TQVImageView strips;
    EXPECT_TRUE(strips.LoadFromFile(path("strips")));
    EXPECT_EQ(strips.Params().fileType, ImageFormat::Tiff);
    // 5 is TIFF's number for LZW, as asked of tiffcp above.
    EXPECT_EQ(strips.Params().tiff.compression, 5);
}

} // namespace
} // namespace quarvel::imaging
