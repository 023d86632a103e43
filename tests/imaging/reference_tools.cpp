/*
 * Makes test pictures, runs command-line tools on them and compares what they decode with what
 * TQVImageView decodes. A test first calls CorpusFolder, which empties its folder and points the
 * shared log at it, then WriteSourcePictures, then CheckAgainstReference for each variant. That
 * function expands and runs the variant's command, loads the resulting file into a view, has a
 * tool decode the same file to PNM or PAM, and compares colours and, on request, alpha. Failures
 * of tools and of parsing travel back as false or an empty optional, and differences as text in
 * which "" means equal.
 */
#include "reference_tools.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quarvel::imaging::reference {

namespace {
// Shared state between CorpusFolder, which sets the path, and Run, which reads it. It is empty
// until the first CorpusFolder call in the process.
std::filesystem::path& LogFile() {
    static std::filesystem::path log;
    return log;
}
} // namespace

std::filesystem::path CorpusFolder(const std::string& name) {
    // One folder per test case: ctest runs the cases of one suite in parallel.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Only the test's own name is used, not its suite's, so tests of the same name need different
    // values of `name`. Outside a running test the folder is called "any".
    const auto folder = std::filesystem::path(QUARVEL_BINARY_DIR) / "imaging-corpus" / name /
                        (test != nullptr ? test->name() : "any");
    // Old files go first; otherwise an output left by an earlier run could hide a command that no
    // longer writes one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    LogFile() = folder / "tools.log";
    return folder;
}

bool HaveTool(const std::string& name) {
    // `command -v` succeeds when the shell can find the tool, without starting it.
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool Run(const std::string& command) {
    // Without a corpus folder there is no log, so error output is dropped.
    const std::string log = LogFile().empty() ? "/dev/null" : LogFile().string();
    // The parentheses make the redirection cover a whole chain joined by &&, not just its last
    // command. Appending keeps the messages of earlier commands in the same log.
    const std::string full = "( " + command + " ) 2>>'" + log + "'";
    return std::system(full.c_str()) == 0;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    // A file that can't be opened gives an empty vector and no error, so callers have to check for
    // emptiness.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void WritePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<QRgb(int, int)>& pixel, bool withAlpha) {
    // Samples are interleaved by pixel, top row first, one byte each, as both headers announce
    // with a maximum of 255.
    std::ostringstream out;
    if (withAlpha) {
        out << "P7\nWIDTH " << width << "\nHEIGHT " << height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    } else {
        out << "P6\n" << width << " " << height << "\n255\n";
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb colour = pixel(x, y);
            out.put(static_cast<char>(qRed(colour)));
            out.put(static_cast<char>(qGreen(colour)));
            out.put(static_cast<char>(qBlue(colour)));
            if (withAlpha) {
                out.put(static_cast<char>(qAlpha(colour)));
            }
        }
    }
    std::ofstream file(path, std::ios::binary);
    file << out.str();
}

// The header is parsed as text from a stream, the samples are read straight from `bytes`; the
// stream position links the two.
std::optional<ReferencePicture> ReadNetpbm(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    in >> magic;
    ReferencePicture picture;
    int depth = 0;
    int maxValue = 0;
    if (magic == "P7") {
        std::string key;
        // The fields of a P7 header may come in any order. The loop also ends when the input runs
        // out, leaving unread fields at zero.
        while (in >> key && key != "ENDHDR") {
            if (key == "WIDTH") {
                in >> picture.width;
            } else if (key == "HEIGHT") {
                in >> picture.height;
            } else if (key == "DEPTH") {
                in >> depth;
            } else if (key == "MAXVAL") {
                in >> maxValue;
            } else {
                // Takes the rest of the line, so that the value of TUPLTYPE, for example, is not
                // mistaken for the next key.
                std::string ignored;
                std::getline(in, ignored);
            }
        }
    } else if (magic == "P6" || magic == "P5") {
        in >> picture.width >> picture.height >> maxValue;
        depth = magic == "P6" ? 3 : 1;
    } else {
        return std::nullopt;
    }
    in.get(); // the single white-space byte before the samples
    // Only these two maxima have a conversion below, and the pixel switch knows depths 1 to 4.
    if ((maxValue != 255 && maxValue != 65535) || depth < 1 || depth > 4) {
        return std::nullopt;
    }
    const std::size_t start = static_cast<std::size_t>(in.tellg());
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    const std::size_t sampleBytes = maxValue == 255 ? 1 : 2;
    // Guards the raw pointer reads below. A 37 × 23 RGB picture has 851 pixels and needs 2553
    // bytes at 8 bits or 5106 at 16; surplus bytes are ignored.
    if (bytes.size() < start + count * depth * sampleBytes) {
        return std::nullopt;
    }
    // 16-bit samples are scaled to 8 bits with rounding.
    std::vector<std::uint8_t> samples(count * depth);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::uint8_t* at = bytes.data() + start + i * sampleBytes;
        // Two-byte samples have the high byte first. Adding half the divisor rounds to nearest:
        // 192 gives (48960 + 32767) / 65535 = 1, where plain division would give 0.
        samples[i] = sampleBytes == 1
                         ? at[0]
                         : static_cast<std::uint8_t>(((at[0] << 8 | at[1]) * 255 + 32767) / 65535);
    }
    picture.hasAlpha = depth == 2 || depth == 4;
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = samples.data() + i * depth;
        // Depth 2 is grey with alpha. qRgb sets alpha to 255, so pictures without alpha compare as
        // opaque in CompareAlpha.
        switch (depth) {
        case 1:
            picture.pixels[i] = qRgb(p[0], p[0], p[0]);
            break;
        case 2:
            picture.pixels[i] = qRgba(p[0], p[0], p[0], p[1]);
            break;
        case 3:
            picture.pixels[i] = qRgb(p[0], p[1], p[2]);
            break;
        default:
            picture.pixels[i] = qRgba(p[0], p[1], p[2], p[3]);
            break;
        }
    }
    return picture;
}

std::optional<ReferencePicture> DecodeWithTool(const std::string& tool,
                                               const std::filesystem::path& file) {
    // The output lands beside the input, and a second decode of the same file overwrites it.
    const auto out = file.string() + ".tool.pnm";
    // `tool` stays unquoted because it may carry options, as in "djpeg -pnm"; the paths are
    // quoted.
    if (!Run(tool + " '" + file.string() + "' > '" + out + "'")) {
        return std::nullopt;
    }
    return ReadNetpbm(out);
}

std::optional<ReferencePicture> DecodeWithImageMagick(const std::filesystem::path& file,
                                                      int index) {
    // The index is part of the name, so entries of one icon get separate outputs, such as
    // im.ico.0.pam and im.ico.1.pam.
    const auto out = file.string() + "." + std::to_string(index) + ".pam";
    // The quotes keep the shell from treating [index] as a file pattern. Depth 8 and the pam:
    // prefix ask for output that ReadNetpbm can parse.
    if (!Run("convert '" + file.string() + "[" + std::to_string(index) + "]' -depth 8 'pam:" + out +
             "'")) {
        return std::nullopt;
    }
    return ReadNetpbm(out);
}

std::string ComparePixels(const QImage& colours, const ReferencePicture& reference,
                          bool skipTransparent) {
    // Sizes must agree before any pixel is looked up, since the index into the reference is built
    // from our width: pixel 5,3 at width 37 is element 116.
    if (colours.width() != reference.width || colours.height() != reference.height) {
        std::ostringstream message;
        message << "size " << colours.width() << "x" << colours.height() << " vs reference "
                << reference.width << "x" << reference.height;
        return message.str();
    }
    // ARGB32 keeps the colour of translucent pixels (RGB32 would blend them onto black).
    const QImage rgb = colours.convertToFormat(colours.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                         : QImage::Format_RGB32);
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb expected = reference.pixels[static_cast<std::size_t>(y) * rgb.width() + x];
            // A fully transparent pixel has no visible colour, and decoders may differ in what
            // they leave there.
            if (skipTransparent && qAlpha(expected) == 0) {
                continue;
            }
            const QRgb actual = rgb.pixel(x, y);
            // The mask removes alpha, which CompareAlpha judges on its own.
            if ((actual & 0xFFFFFF) != (expected & 0xFFFFFF)) {
                // Only the first difference is described, but counting goes on, so the message
                // tells a single stray pixel from a wholly wrong picture.
                if (differing++ == 0) {
                    first << "pixel " << x << "," << y << " is " << std::hex << (actual & 0xFFFFFF)
                          << ", reference " << (expected & 0xFFFFFF) << std::dec;
                }
            }
        }
    }
    if (differing == 0) {
        return "";
    }
    return first.str() + " (" + std::to_string(differing) + " pixels differ)";
}

// Walks the reference's width and height, so a non-null `alpha` must be at least that large.
std::string CompareAlpha(const QImage& alpha, const ReferencePicture& reference) {
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            int actual = 255;
            if (!alpha.isNull()) {
                // In a Grayscale8 image the byte itself is the alpha; pixel() would report such a
                // pixel as opaque.
                actual = alpha.format() == QImage::Format_Grayscale8 ? alpha.constScanLine(y)[x]
                                                                     : qAlpha(alpha.pixel(x, y));
            }
            const int expected =
                qAlpha(reference.pixels[static_cast<std::size_t>(y) * reference.width + x]);
            // The counter moves only on a mismatch, because && skips its right side otherwise.
            if (actual != expected && differing++ == 0) {
                first << "alpha at " << x << "," << y << " is " << actual << ", reference "
                      << expected;
            }
        }
    }
    return differing == 0 ? "" : first.str() + " (" + std::to_string(differing) + " differ)";
}

} // namespace quarvel::imaging::reference

#include "imaging/image_view.h"

#include <gtest/gtest.h>

namespace quarvel::imaging::reference {

void WriteSourcePictures(const std::filesystem::path& folder) {
    constexpr int w = 37, h = 23;
    // Red reaches 36 * 7 = 252 and green 22 * 11 = 242, so only blue needs the modulo to stay
    // within a byte.
    WritePicture(folder / "photo.ppm", w, h,
                 [](int x, int y) { return qRgb(x * 7, y * 11, (x * y * 3) % 256); });
    // At most 8 * 5 * 6 = 240 combinations, so the picture fits a 256-colour palette without loss.
    WritePicture(folder / "c256.ppm", w, h,
                 [](int x, int y) { return qRgb((x % 8) * 36, (y % 5) * 60, ((x + y) % 6) * 50); });
    static const QRgb sixteen[16] = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    // Runs of one colour, alternations and single pixels, for the RLE coders.
    WritePicture(folder / "c16.ppm", w, h, [](int x, int y) {
        // Row types repeat every three rows. This one has runs of five equal pixels.
        if (y % 3 == 0) {
            return sixteen[(x / 5 + y) % 16];
        }
        // Alternates colour 3 with one of 12 to 15, so no two neighbours are equal: row 1 goes 3,
        // 13, 3, 13.
        if (y % 3 == 1) {
            return sixteen[(x % 2 == 0 ? 3 : 12 + y % 4) % 16];
        }
        // Steps of 7 modulo 16 visit all sixteen colours before repeating: row 2 starts 2, 9, 0,
        // 7.
        return sixteen[(x * 7 + y) % 16];
    });
    static const QRgb four[4] = {qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 200, 0),
                                 qRgb(250, 250, 250)};
    WritePicture(folder / "c4.ppm", w, h, [](int x, int y) { return four[(x / 3 + y / 2) % 4]; });
    WritePicture(folder / "bw.ppm", w, h, [](int x, int y) {
        return (x * y + x) % 3 == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    });
    WritePicture(folder / "two.ppm", w, h,
                 [](int x, int y) { return (x + y) % 4 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255); });
    WritePicture(
        folder / "alpha.pam", w, h,
        [](int x, int y) {
            // The middle band rises from 128 in the top row to 150 in the bottom one, so alpha
            // rows in the wrong order are noticed.
            const int alpha = x < 8 ? 0 : (x < 16 ? 128 + y : 255);
            return qRgba(x * 7, y * 11, (x * y * 3) % 256, alpha);
        },
        true);
}

// The folder is inserted in quotes and the shell joins it to what follows: {d}/b.jpg becomes
// '/some/folder'/b.jpg.
std::string Expand(const std::string& command, const std::filesystem::path& folder) {
    std::string result;
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (command.compare(i, 3, "{d}") == 0) {
            result += "'" + folder.string() + "'";
            // The loop's own increment skips the third character of the placeholder.
            i += 2;
        } else {
            result += command[i];
        }
    }
    return result;
}

void CheckAgainstReference(
    const std::filesystem::path& folder, const Variant& variant,
    const std::function<std::optional<ReferencePicture>(const std::filesystem::path&)>& reference) {
    // Names the variant in each failure below. A failed ASSERT leaves only this function, so the
    // caller's loop goes on to the next variant.
    SCOPED_TRACE(variant.name);
    const auto file = folder / variant.file;
    if (!variant.command.empty()) {
        ASSERT_TRUE(Run(Expand(variant.command, folder))) << Expand(variant.command, folder);
    }
    const auto bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty());

    TQVImageView view;
    // The index must be set before loading, as it selects the image to decode.
    view.Params().imageIndex = variant.index;
    ASSERT_TRUE(view.LoadFromStream(bytes));
    EXPECT_FALSE(view.BadImage());
    if (variant.bitsPerSample >= 0) {
        EXPECT_EQ(view.Params().bitsPerSample, variant.bitsPerSample);
    }
    if (variant.samplesPerPixel >= 0) {
        EXPECT_EQ(view.Params().samplesPerPixel, variant.samplesPerPixel);
    }
    EXPECT_EQ(view.Bitmap().format(), variant.oneBit ? QImage::Format_Mono : QImage::Format_RGB888);

    // A custom reference receives only the file; the index reaches ImageMagick alone.
    auto expected = reference ? reference(file) : DecodeWithImageMagick(file, variant.index);
    ASSERT_TRUE(expected.has_value()) << "the reference could not decode " << file;
    // An icon carries colours and alpha in one image, while other pictures keep alpha in a
    // separate one; the alpha check below makes the same choice.
    const QImage& colours = view.IsIcon() ? view.Icon() : view.Bitmap();
    // Comparing with "" makes a failure print the description of the first difference.
    EXPECT_EQ(ComparePixels(colours, *expected, variant.skipTransparent), "");
    if (variant.checkAlpha) {
        EXPECT_EQ(CompareAlpha(view.IsIcon() ? view.Icon() : view.AlphaChannel(), *expected), "");
    }
}

} // namespace quarvel::imaging::reference
