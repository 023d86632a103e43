#pragma once
// Helpers for comparing our decoders with reference decoders: writing source
// pictures, running the reference tools, reading their PNM/PAM output and
// comparing pixels.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::imaging::reference {

// A fresh folder under the build tree for the running test case's corpus.
std::filesystem::path CorpusFolder(const std::string& name);

bool HaveTool(const std::string& name);
// Runs a shell command (stderr into the corpus log); true on exit status 0.
bool Run(const std::string& command);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Writes a binary PPM, or a PAM with alpha when `withAlpha`.
void WritePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<QRgb(int x, int y)>& pixel, bool withAlpha = false);

struct ReferencePicture {
    int width = 0;
    int height = 0;
    std::vector<QRgb> pixels; // ARGB; alpha 255 unless the reference had alpha
    bool hasAlpha = false;
};
// Reads P5, P6 or P7 output of a reference tool.
std::optional<ReferencePicture> ReadNetpbm(const std::filesystem::path& path);
// `file` as a netpbm converter (pcxtoppm, giftopnm, ...) or djpeg decodes
// it: "TOOL FILE > OUT".
std::optional<ReferencePicture> DecodeWithTool(const std::string& tool,
                                               const std::filesystem::path& file);
// Image `index` of `file` as ImageMagick decodes it.
std::optional<ReferencePicture> DecodeWithImageMagick(const std::filesystem::path& file,
                                                      int index = 0);

// "" when equal; else where and how they first differ. `colours` is compared
// as RGB (skipping pixels the reference shows fully transparent when
// `skipTransparent`); `alpha` (Grayscale8 or ARGB32, may be null = opaque)
// against the reference's alpha.
std::string ComparePixels(const QImage& colours, const ReferencePicture& reference,
                          bool skipTransparent = false);
std::string CompareAlpha(const QImage& alpha, const ReferencePicture& reference);

} // namespace quarvel::imaging::reference

namespace quarvel::imaging::reference {

// Writes the source pictures every corpus is made from, all 37 × 23 (odd,
// so rows need padding): photo.ppm (thousands of colours), c256.ppm (240),
// c16.ppm (16), c4.ppm (4), bw.ppm (black and white), two.ppm (red and
// blue), alpha.pam (photo with transparent, half and opaque pixels).
void WriteSourcePictures(const std::filesystem::path& folder);

struct Variant {
    std::string name;
    std::string command;    // makes `file`; "{d}" stands for the corpus folder
    std::string file;       // relative to the folder
    int index = 0;          // image index to decode
    int bitsPerSample = -1; // what the header must say (-1: not checked)
    int samplesPerPixel = -1;
    bool oneBit = false; // our result must be a 1-bit bitmap
    bool skipTransparent = false;
    bool checkAlpha = false;
};

// Makes the variant, decodes it from a stream with TQVImageView and
// requires the pixels to equal `reference` (ImageMagick's decoding when null).
void CheckAgainstReference(
    const std::filesystem::path& folder, const Variant& variant,
    const std::function<std::optional<ReferencePicture>(const std::filesystem::path&)>& reference =
        nullptr);

std::string Expand(const std::string& command, const std::filesystem::path& folder);

} // namespace quarvel::imaging::reference
