/*
 * Decodes TIFF pictures stored in strips, one frame per directory, into a one-bit image for
 * bilevel data and 24-bit RGB for the rest. DecodeDirectory drives the work: it checks the
 * directory, then takes each strip through StripReader, DecodeStrip, UndoPrediction and
 * RowConverter. Rows that already have the picture's layout are decoded straight into it and skip
 * the conversion. The checks have to come first, because the later steps index samples, colour map
 * and strip lists without testing them again. One strip that fails to decode fails the whole
 * frame.
 */
#include "imaging/tiff_decoder.h"

#include "imaging/ccitt_decoder.h"
#include "imaging/decoder_registry.h"
#include "imaging/packbits.h"
#include "imaging/tiff_directory.h"
#include "imaging/tiff_lzw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace quarvel::imaging {
namespace {

enum Compression : int {
    kNone = 1,
    kModifiedHuffman = 2,
    kGroup3 = 3,
    kGroup4 = 4,
    kLzw = 5,
    kPackBits = 32773,
};

enum Photometric : int {
    kWhiteIsZero = 0,
    kBlackIsZero = 1,
    kRgb = 2,
    kPalette = 3,
    kSeparated = 5,
};

// How much one byte of coded data can grow at most; a strip list that
// cannot fill the picture is refused before its memory is allocated.
std::uint64_t MaximumExpansion(int compression) {
    switch (compression) {
    case kNone:
        return 1;
    case kPackBits:
        return 64; // two bytes give at most 128
    case kLzw:
        // 4096 bytes from one and a half coded bytes is 2730.7, rounded up.
        return 2731; // one 12-bit code gives at most 4096 bytes
    default:
        // Per coded byte this allows 65536 bytes of output, which is 8192 bytes or 65536 pixels
        // for each bit.
        return 1 << 16; // fax rows: one bit can close a whole row
    }
}

// The number of samples the colour conversion reads per pixel. 0 marks a photometric value that is
// not supported, and Readable refuses it.
int ChannelsNeeded(const TiffDirectory& d) {
    switch (d.photometric) {
    case kWhiteIsZero:
    case kBlackIsZero:
    case kPalette:
        return 1;
    case kRgb:
        return 3;
    case kSeparated:
        return 4;
    default:
        return 0;
    }
}

// Only these pictures become one-bit images; a one-bit palette picture goes through RowConverter
// to RGB.
bool IsBilevel(const TiffDirectory& d) {
    return d.bitsPerSample == 1 && d.samplesPerPixel == 1 &&
           (d.photometric == kWhiteIsZero || d.photometric == kBlackIsZero);
}

// Decides whether the pixels can be decoded, and sets the conditions the rest of the decoding
// relies on. Samples beyond the needed channels are accepted and then ignored, so RGB with an
// extra alpha sample passes.
bool Readable(const TiffDirectory& d) {
    // Tiles are refused since only strip lists are followed below. Sample formats 0 and 1 are both
    // read as unsigned integers.
    if (d.tiled || d.mixedBitsPerSample || (d.sampleFormat != 1 && d.sampleFormat != 0)) {
        return false;
    }
    const int bits = d.bitsPerSample;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16) {
        return false;
    }
    const int channels = ChannelsNeeded(d);
    if (channels == 0 || d.samplesPerPixel < channels) {
        return false;
    }
    switch (d.compression) {
    case kNone:
    case kLzw:
    case kPackBits:
        break;
    case kModifiedHuffman:
    case kGroup3:
    case kGroup4:
        // The fax decoder is given a width in pixels and no sample count, so a row has to be
        // exactly one bit per pixel.
        if (bits != 1 || d.samplesPerPixel != 1) {
            return false;
        }
        break;
    default:
        return false;
    }
    // UndoPrediction adds whole bytes or 16-bit values; at lower depths one byte holds several
    // samples and would need unpacking first.
    if (d.predictor != 1 && !(d.predictor == 2 && (bits == 8 || bits == 16))) {
        return false;
    }
    if (d.photometric == kPalette &&
        (bits > 8 || d.colorMap.size() < 3 * (std::size_t{1} << bits))) {
        return false;
    }
    if (d.photometric == kRgb && bits < 8) {
        return false;
    }
    // The conversion assumes cyan, magenta, yellow and black in that order and uses raw values as
    // 0 to 255, hence ink set 1 and 8 bits only.
    if (d.photometric == kSeparated && (d.inkSet != 1 || bits != 8)) {
        return false;
    }
    return true;
}

// Converts a resolution to whole dots per inch. Unit 3 is per centimetre, so 118.11 becomes 300;
// any other unit counts as inches. The result is at least 1, even for a value such as 0.2.
int ToDpi(double value, int unit) {
    // Written as a negated comparison so that NaN is caught too. The upper bound keeps the rounded
    // value well inside int.
    if (!(value > 0) || !std::isfinite(value) || value > 1e6) {
        return 96;
    }
    const double dpi = unit == 3 ? value * 2.54 : value;
    return std::max(1, static_cast<int>(std::lround(dpi)));
}

// The colour map as 8-bit colours. A map whose values all fit in 8 bits was
// written by a program that got the 16-bit rule wrong; its values are taken
// as they are.
std::vector<QRgb> PaletteColours(const TiffDirectory& d) {
    std::vector<QRgb> colours;
    if (d.photometric != kPalette || d.bitsPerSample > 8) {
        return colours;
    }
    const std::size_t entries = std::size_t{1} << d.bitsPerSample;
    // Tested here as well as in Readable, because Describe also calls this for directories that
    // cannot be decoded.
    if (d.colorMap.size() < 3 * entries) {
        return colours;
    }
    // Looks only at the values in use. One value of 256 or more marks the whole map as 16-bit, and
    // then the high byte is taken: 65535 becomes 255.
    const bool eightBit = std::all_of(d.colorMap.begin(), d.colorMap.begin() + 3 * entries,
                                      [](std::uint16_t v) { return v < 256; });
    const int shift = eightBit ? 0 : 8;
    for (std::size_t i = 0; i < entries; ++i) {
        // With 4 bits there are 16 entries, so colour 2 takes its red from value 2, green from 18
        // and blue from 34.
        colours.push_back(qRgb(d.colorMap[i] >> shift, d.colorMap[entries + i] >> shift,
                               d.colorMap[2 * entries + i] >> shift));
    }
    return colours;
}

// Does not ask Readable, so a directory can be described even when frame() refuses it. Sizes are
// clamped because the file's 32-bit values may not fit an int.
void Describe(const TiffDirectory& d, TIOParamsVals& params) {
    params.width = static_cast<int>(std::min<std::uint32_t>(d.width, 0x7FFFFFFF));
    params.height = static_cast<int>(std::min<std::uint32_t>(d.height, 0x7FFFFFFF));
    params.bitsPerSample = d.bitsPerSample;
    params.samplesPerPixel = d.samplesPerPixel;
    // Without a positive resolution, the value already in params stays as it is.
    if (d.xResolution > 0) {
        params.dpiX = ToDpi(d.xResolution, d.resolutionUnit);
    }
    if (d.yResolution > 0) {
        params.dpiY = ToDpi(d.yResolution, d.resolutionUnit);
    }
    params.palette = PaletteColours(d);
    params.tiff.compression = d.compression;
    params.tiff.photometric = d.photometric;
    params.tiff.planarConfiguration = d.planarConfiguration;
    params.tiff.documentName = d.documentName;
    params.tiff.imageDescription = d.imageDescription;
    params.tiff.pageName = d.pageName;
    params.tiff.x = d.xPosition;
    params.tiff.y = d.yPosition;
    params.tiff.software = d.software;
}

// Swaps the two halves, then the pairs within each half, then the bits of each pair: 0x01 becomes
// 0x10, 0x40 and finally 0x80.
std::uint8_t ReverseBits(std::uint8_t b) {
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

// Finds the coded bytes of a strip without copying them. It keeps a view and a reference, so file
// and directory must outlive it, and the index must be below the number of strip offsets, which
// DecodeDirectory ensures.
class StripReader {
public:
    StripReader(std::span<const std::uint8_t> file, const TiffDirectory& d) : file_(file), d_(d) {}

    // The coded bytes of strip `index`, clipped to the file.
    std::span<const std::uint8_t> strip(std::size_t index) const {
        const std::uint64_t offset = d_.stripOffsets[index];
        // Returns an empty strip for an offset at or past the end, which also keeps the
        // subtractions below from wrapping.
        if (offset >= file_.size()) {
            return {};
        }
        std::uint64_t count = index < d_.stripByteCounts.size() ? d_.stripByteCounts[index] : 0;
        if (count == 0) {
            count = file_.size() - offset; // missing counts: read to the end
        }
        // In a file of 1000 bytes, a strip at 900 that claims 500 bytes is cut to 100.
        count = std::min<std::uint64_t>(count, file_.size() - offset);
        return file_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    }

private:
    std::span<const std::uint8_t> file_;
    const TiffDirectory& d_;
};

// Decodes one strip into `out`: `rows` rows of `rowBytes`, `stride` apart
// (a stride above rowBytes only for fax data decoded straight into a
// picture, whose padding the caller has zeroed).
bool DecodeStrip(const TiffDirectory& d, std::span<const std::uint8_t> coded, int width, int rows,
                 std::size_t stride, std::span<std::uint8_t> out) {
    // Declared outside the branch because coded may point into it until the switch has finished.
    std::vector<std::uint8_t> reversed;
    // Fill order 2 stores the first pixel in the lowest bit. The decoders get the highest bit
    // first, so the bytes are reversed in a copy; the file's own bytes are const.
    if (d.fillOrder == 2) {
        reversed.assign(coded.begin(), coded.end());
        for (auto& b : reversed) {
            b = ReverseBits(b);
        }
        coded = reversed;
    }
    switch (d.compression) {
    case kNone:
        // A short strip fails, while surplus bytes at its end are ignored.
        if (coded.size() < out.size()) {
            return false;
        }
        std::memcpy(out.data(), coded.data(), out.size());
        return true;
    case kLzw:
        return DecodeTiffLzw(coded, out);
    case kPackBits:
        return DecodePackBits(coded, out);
    case kModifiedHuffman:
    case kGroup3:
    case kGroup4: {
        FaxParameters fax;
        fax.width = width;
        fax.coding = d.compression == kModifiedHuffman ? FaxCoding::ModifiedHuffman
                     : d.compression == kGroup3        ? FaxCoding::Group3
                                                       : FaxCoding::Group4;
        // Bit 0 of the T4 options marks Group 3 data that mixes in two-dimensionally coded rows.
        fax.twoDimensional = (d.t4Options & 1) != 0;
        return DecodeFax(coded, fax, rows, out, stride);
    }
    default:
        return false;
    }
}

// Undoes horizontal differencing in place. Each sample holds its difference from the same channel
// one pixel to the left, and the first pixel of a row is stored whole. Going left to right
// matters, because each sum needs the neighbour already restored.
void UndoPrediction(std::uint8_t* rows, int count, std::size_t rowBytes, int samples, int bits,
                    bool bigEndian) {
    const std::size_t step = static_cast<std::size_t>(samples);
    for (int y = 0; y < count; ++y) {
        std::uint8_t* row = rows + rowBytes * static_cast<std::size_t>(y);
        if (bits == 8) {
            for (std::size_t i = step; i < rowBytes; ++i) {
                // The sum wraps at 256 by design: 250 plus a stored 10 gives 4.
                row[i] = static_cast<std::uint8_t>(row[i] + row[i - step]);
            }
            continue;
        }
        // 16-bit samples are added as whole values, since adding byte by byte would lose the carry
        // from low to high. They are written back in the file's byte order, which is the order
        // SampleScaler later reads.
        const std::size_t values = rowBytes / 2;
        auto get = [&](std::size_t i) -> std::uint16_t {
            return bigEndian ? static_cast<std::uint16_t>(row[2 * i] << 8 | row[2 * i + 1])
                             : static_cast<std::uint16_t>(row[2 * i + 1] << 8 | row[2 * i]);
        };
        auto put = [&](std::size_t i, std::uint16_t v) {
            const auto high = static_cast<std::uint8_t>(v >> 8);
            const auto low = static_cast<std::uint8_t>(v);
            row[2 * i] = bigEndian ? high : low;
            row[2 * i + 1] = bigEndian ? low : high;
        };
        for (std::size_t i = step; i < values; ++i) {
            put(i, static_cast<std::uint16_t>(get(i) + get(i - step)));
        }
    }
}

// Reads sample `index` of a row of packed samples and scales it to 8 bits.
class SampleScaler {
public:
    // 16-bit grey keeps the high byte; 16-bit colour rounds to the nearest
    // 8-bit value (the two rules libtiff's RGBA reading applies).
    SampleScaler(int bits, bool bigEndian, bool invert, bool roundWide)
        : bits_(bits), bigEndian_(bigEndian), roundWide_(roundWide) {
        // 16-bit samples use the full 256-entry table as well, indexed by their high byte. At 4
        // bits, 7 maps to 7 × 255 / 15 = 119 and 15 to 255; with invert, 7 maps to 136.
        const int maximum = bits >= 8 ? 255 : (1 << bits) - 1;
        for (int v = 0; v <= maximum; ++v) {
            const int scaled = v * 255 / maximum;
            map_[static_cast<std::size_t>(v)] =
                static_cast<std::uint8_t>(invert ? 255 - scaled : scaled);
        }
    }

    // The stored value, unscaled and not inverted, as palette lookup and the ink formula need it.
    // Packed samples start at the high bit: at 1 bit, index 10 is in byte 1, shifted right by 5.
    // index counts samples, not pixels.
    std::uint32_t raw(const std::uint8_t* row, std::size_t index) const {
        switch (bits_) {
        case 1:
            return (row[index >> 3] >> (7 - (index & 7))) & 1;
        case 2:
            return (row[index >> 2] >> (6 - 2 * (index & 3))) & 3;
        case 4:
            return (row[index >> 1] >> (4 * (1 - (index & 1)))) & 15;
        case 8:
            return row[index];
        default:
            return bigEndian_ ? (row[2 * index] << 8 | row[2 * index + 1])
                              : (row[2 * index + 1] << 8 | row[2 * index]);
        }
    }

    std::uint8_t scaled(const std::uint8_t* row, std::size_t index) const {
        const std::uint32_t v = raw(row, index);
        if (bits_ != 16) {
            return map_[v];
        }
        // Rounding turns 255 out of 65535 into 1, where the high byte alone gives 0. This branch
        // bypasses map_ and with it the inversion, which works because RowConverter asks for
        // rounding only with RGB and for inversion only with white-is-zero grey.
        return roundWide_ ? static_cast<std::uint8_t>((v * 255 + 32767) / 65535) : map_[v >> 8];
    }

private:
    int bits_;
    bool bigEndian_;
    bool roundWide_;
    std::array<std::uint8_t, 256> map_{};
};

// Turns decoded rows of samples into 24-bit picture rows.
class RowConverter {
public:
    // The step is the distance between two pixels' samples of one channel, so extra samples in a
    // chunky row are stepped over. The directory is kept by reference and must outlive the
    // converter.
    RowConverter(const TiffDirectory& d, bool planar, bool bigEndian)
        : d_(d), planar_(planar), step_(planar ? 1 : static_cast<std::size_t>(d.samplesPerPixel)),
          scaler_(d.bitsPerSample, bigEndian, d.photometric == kWhiteIsZero,
                  d.photometric == kRgb) {
        colours_ = PaletteColours(d);
    }

    // `rows[c]`: the row of channel c's plane (all the same row when chunky).
    void convert(const std::uint8_t* const* rows, std::uint8_t* out, int width) const {
        // For channel 1 of pixel 2 with 4 samples per pixel this gives 2 × 4 + 1 = 9; in planar
        // data each channel has its own row and the index is just 2.
        auto index = [&](int x, int channel) {
            return static_cast<std::size_t>(x) * step_ +
                   (planar_ ? 0 : static_cast<std::size_t>(channel));
        };
        switch (d_.photometric) {
        case kWhiteIsZero:
        case kBlackIsZero:
            for (int x = 0; x < width; ++x) {
                const std::uint8_t v = scaler_.scaled(rows[0], index(x, 0));
                out[0] = out[1] = out[2] = v;
                out += 3;
            }
            break;
        case kPalette:
            for (int x = 0; x < width; ++x) {
                // The raw value is below 2 to the power of the bit depth, and Readable has made
                // sure the palette has that many entries.
                const QRgb c = colours_[scaler_.raw(rows[0], index(x, 0))];
                out[0] = static_cast<std::uint8_t>(qRed(c));
                out[1] = static_cast<std::uint8_t>(qGreen(c));
                out[2] = static_cast<std::uint8_t>(qBlue(c));
                out += 3;
            }
            break;
        case kRgb:
            // The samples already have the output's layout; such rows come here when the picture's
            // line padding ruled out decoding in place.
            if (!planar_ && d_.bitsPerSample == 8 && d_.samplesPerPixel == 3) {
                std::memcpy(out, rows[0], static_cast<std::size_t>(width) * 3);
                break;
            }
            for (int x = 0; x < width; ++x) {
                out[0] = scaler_.scaled(rows[0], index(x, 0));
                out[1] = scaler_.scaled(rows[1], index(x, 1));
                out[2] = scaler_.scaled(rows[2], index(x, 2));
                out += 3;
            }
            break;
        case kSeparated:
            for (int x = 0; x < width; ++x) {
                // Each colour is what ink and black leave over: with black 155, k is 100, and an
                // ink of 127 gives 100 × 128 / 255 = 50.
                const int k = 255 - static_cast<int>(scaler_.raw(rows[3], index(x, 3)));
                for (int c = 0; c < 3; ++c) {
                    const int ink = static_cast<int>(scaler_.raw(rows[c], index(x, c)));
                    out[c] = static_cast<std::uint8_t>(k * (255 - ink) / 255);
                }
                out += 3;
            }
            break;
        default:
            break;
        }
    }

private:
    const TiffDirectory& d_;
    bool planar_;
    std::size_t step_;
    SampleScaler scaler_;
    std::vector<QRgb> colours_;
};

// One-bit pictures keep the file's bits, and the colour table gives them their meaning: for
// white-is-zero, index 0 is white. That is why no later step inverts them.
QImage AllocatePicture(const TiffDirectory& d, bool bilevel, const DecodeLimits& limits) {
    QImage image = AllocateImage(d.width, d.height,
                                 bilevel ? QImage::Format_Mono : QImage::Format_RGB888, limits);
    if (!image.isNull() && bilevel) {
        const QRgb black = qRgb(0, 0, 0);
        const QRgb white = qRgb(255, 255, 255);
        image.setColorTable(d.photometric == kWhiteIsZero ? QList<QRgb>{white, black}
                                                          : QList<QRgb>{black, white});
    }
    return image;
}

std::optional<DecodedFrame> DecodeDirectory(const TiffFile& file, const TiffDirectory& d,
                                            const DecodeLimits& limits) {
    if (!Readable(d) || !FitsLimits(d.width, d.height, limits)) {
        return std::nullopt;
    }
    const int width = static_cast<int>(d.width);
    // With one sample per pixel both layouts are the same, so such a file is treated as chunky.
    const bool planar = d.planarConfiguration == 2 && d.samplesPerPixel > 1;
    // Only the planes that the colours need are decoded; planes of extra samples are left unread.
    const std::size_t planeCount = planar ? static_cast<std::size_t>(ChannelsNeeded(d)) : 1;
    const int samplesInPlane = planar ? 1 : d.samplesPerPixel;
    // Rows are padded to whole bytes: 10 one-bit pixels take (10 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<std::size_t>(samplesInPlane) *
             static_cast<std::size_t>(d.bitsPerSample) +
         7) /
        8;
    // Zero or a value above the height means one strip for the whole picture. The clamp also keeps
    // the strip buffers from growing beyond the picture.
    const std::uint32_t rowsPerStrip =
        d.rowsPerStrip == 0 ? d.height : std::min(d.rowsPerStrip, d.height);
    // Rounds up: 100 rows in strips of 30 make 4 strips, the last with 10 rows.
    const std::size_t stripsPerPlane = (d.height + rowsPerStrip - 1) / rowsPerStrip;
    // The offsets list all strips of the first plane, then those of the next, so strip s of plane
    // p is at p × stripsPerPlane + s.
    if (d.stripOffsets.size() < stripsPerPlane * planeCount) {
        return std::nullopt;
    }
    const StripReader strips(file.data(), d);
    // Each plane has to pass on its own. A 100 × 100 RGB picture needs 30000 bytes, so 10 bytes of
    // LZW data, worth at most 27310, are refused.
    for (std::size_t p = 0; p < planeCount; ++p) {
        std::uint64_t coded = 0;
        for (std::size_t s = 0; s < stripsPerPlane; ++s) {
            coded += strips.strip(p * stripsPerPlane + s).size();
        }
        if (coded * MaximumExpansion(d.compression) < rowBytes * d.height) {
            return std::nullopt;
        }
    }

    const bool bilevel = IsBilevel(d);
    QImage image = AllocatePicture(d, bilevel, limits);
    if (image.isNull()) {
        return std::nullopt;
    }
    const std::size_t stride = static_cast<std::size_t>(image.bytesPerLine());
    const bool fax = d.compression >= kModifiedHuffman && d.compression <= kGroup4;
    // Rows that are already the picture's rows are decoded in place.
    const bool direct = (bilevel && (fax || stride == rowBytes)) ||
                        (!planar && d.photometric == kRgb && d.bitsPerSample == 8 &&
                         d.samplesPerPixel == 3 && stride == rowBytes);
    if (direct && fax) {
        image.fill(0);
    }
    // One buffer per plane, reused for every strip; none is needed when decoding in place.
    std::vector<std::vector<std::uint8_t>> buffers(direct ? 0 : planeCount);
    // With a single strip a buffer is as large as the decoded plane, so running out of memory is
    // turned into a failed frame here.
    try {
        for (auto& buffer : buffers) {
            buffer.resize(rowBytes * rowsPerStrip);
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const RowConverter converter(d, planar, file.bigEndian());
    std::uint8_t* const bits = image.bits();
    for (std::size_t s = 0; s < stripsPerPlane; ++s) {
        const std::uint32_t firstRow = static_cast<std::uint32_t>(s) * rowsPerStrip;
        const int rows = static_cast<int>(std::min(rowsPerStrip, d.height - firstRow));
        for (std::size_t p = 0; p < planeCount; ++p) {
            const auto coded = strips.strip(p * stripsPerPlane + s);
            std::span<std::uint8_t> out;
            std::size_t outStride = rowBytes;
            if (direct) {
                outStride = fax ? stride : rowBytes;
                // The last row counts only its rowBytes, so the span ends before that row's
                // padding: 3 rows of 2 bytes at stride 4 span 10 bytes.
                out = {bits + stride * firstRow,
                       outStride * static_cast<std::size_t>(rows - 1) + rowBytes};
            } else {
                out = std::span(buffers[p]).first(rowBytes * static_cast<std::size_t>(rows));
            }
            if (!DecodeStrip(d, coded, width, rows, outStride, out)) {
                return std::nullopt;
            }
            // Runs once per plane, on that plane's own samples. Stepping by rowBytes is right even
            // in place: Readable allows no predictor with one-bit fax data, and the other direct
            // cases have stride equal to rowBytes.
            if (d.predictor == 2) {
                UndoPrediction(out.data(), rows, rowBytes, samplesInPlane, d.bitsPerSample,
                               file.bigEndian());
            }
        }
        if (direct) {
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            const std::size_t at = rowBytes * static_cast<std::size_t>(r);
            std::uint8_t* target = bits + stride * (firstRow + static_cast<std::uint32_t>(r));
            if (bilevel) {
                std::memcpy(target, buffers[0].data() + at, rowBytes);
                continue;
            }
            const std::uint8_t* planeRows[4];
            // convert may read up to four rows. Chunky data gets the same row for each channel,
            // and unused planar entries fall back to plane 0, so no pointer is left unset.
            for (std::size_t c = 0; c < 4; ++c) {
                planeRows[c] = buffers[planar && c < planeCount ? c : 0].data() + at;
            }
            converter.convert(planeRows, target, width);
        }
    }

    DecodedFrame frame;
    frame.image = std::move(image);
    const int dpiX = d.xResolution > 0 ? ToDpi(d.xResolution, d.resolutionUnit) : 96;
    const int dpiY = d.yResolution > 0 ? ToDpi(d.yResolution, d.resolutionUnit) : 96;
    // QImage stores dots per metre: 96 dpi becomes 3780, and 300 dpi becomes 11811.
    frame.image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    frame.image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    return frame;
}

// Owns the opened file and a copy of its first directory; every other directory is read anew on
// each call that asks for it.
class TiffDecoder final : public ImageDecoder {
public:
    TiffDecoder(TiffFile file, TiffDirectory first, const DecodeLimits& limits)
        : file_(std::move(file)), first_(std::move(first)), limits_(limits) {}

    ImageFormat format() const override { return ImageFormat::Tiff; }
    QSize size() const override {
        return {static_cast<int>(std::min<std::uint32_t>(first_.width, 0x7FFFFFFF)),
                static_cast<int>(std::min<std::uint32_t>(first_.height, 0x7FFFFFFF))};
    }
    int frameCount() const override { return file_.directoryCount(); }

    bool describe(int index, TIOParamsVals& params) const override {
        const auto dir = index == 0 ? std::optional(first_) : file_.directory(index);
        if (!dir) {
            return false;
        }
        Describe(*dir, params);
        params.imageCount = file_.directoryCount();
        return true;
    }

    // Nothing is cached, so asking for the same frame twice decodes it twice. The directory is a
    // local copy that lives until decoding ends, as the helpers holding references to it require.
    std::optional<DecodedFrame> frame(int index) override {
        const auto dir = index == 0 ? std::optional(first_) : file_.directory(index);
        if (!dir) {
            return std::nullopt;
        }
        return DecodeDirectory(file_, *dir, limits_);
    }

private:
    TiffFile file_;
    TiffDirectory first_;
    DecodeLimits limits_;
};

// Accepts both byte orders: after II the number 42 has its low byte first, after MM its high byte
// first.
bool SniffTiff(std::span<const std::uint8_t> data) {
    return data.size() >= 4 &&
           ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
            (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

const DecoderRegistration kRegistration({ImageFormat::Tiff, "tiff", &OpenTiffDecoder, &SniffTiff});

} // namespace

// Reads the first directory at once, so a file without a usable one yields null. Whether its
// pixels can be decoded is not tested until frame() is called.
std::unique_ptr<ImageDecoder> OpenTiffDecoder(std::span<const std::uint8_t> data,
                                              const DecodeLimits& limits) {
    auto file = TiffFile::Open(data);
    if (!file) {
        return nullptr;
    }
    auto first = file->directory(0);
    if (!first) {
        return nullptr;
    }
    return std::make_unique<TiffDecoder>(std::move(*file), std::move(*first), limits);
}

} // namespace quarvel::imaging
