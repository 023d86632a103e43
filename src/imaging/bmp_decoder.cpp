// Windows bitmap decoder.
//
// Reads: the 14-byte file header; info headers of 12 bytes (OS/2 1.x), 16 to
// 64 bytes (OS/2 2.x, missing fields taken as 0) and 40, 52, 56, 108 and 124
// bytes (Windows, V2 to V5); 1, 4, 8, 16, 24 and 32 bits per pixel;
// uncompressed, RLE8, RLE4 and bit fields (16 and 32 bits). Bottom-up and
// top-down rows.
// Not read: OS/2 Huffman and RLE24, embedded JPEG/PNG (compression 4/5),
// colour profiles (ignored). RLE pixels that a delta or an early end skip
// stay colour 0. Indices past the colour table are black.

#include "imaging/bmp_decoder.h"

#include "imaging/decoder_registry.h"

#include <algorithm>
#include <bit>

namespace quarvel::imaging {
namespace {

constexpr std::uint32_t kNone = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
// With a 40-byte header this value puts four masks after the header, where kBitFields puts three.
constexpr std::uint32_t kAlphaBitFields = 6;

// An inch is 0.0254 m, so the factor is 254 / 10000, and adding 5000 rounds to nearest: 2835 gives
// 725090 / 10000 = 72. Zero or negative resolutions read as 96. The product is taken in 64 bits
// because a large 32-bit value times 254 would overflow.
int DotsPerInch(std::int32_t pixelsPerMetre) {
    if (pixelsPerMetre <= 0) {
        return 96;
    }
    return static_cast<int>((static_cast<std::int64_t>(pixelsPerMetre) * 254 + 5000) / 10000);
}

// One channel of a bit-field pixel scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    // Splits a mask into its position and its number of bits: 0x03E0 gives shift 5 and width 5. An
    // empty mask keeps both at 0, since countr_zero would return 32 and shifting a 32-bit value
    // that far is undefined.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            width = std::popcount(mask >> shift);
        }
    }
    std::uint8_t operator()(std::uint32_t pixel) const {
        // A channel without a mask reads as 0. This return also protects the loop below, which
        // would not end with a width of 0.
        if (mask == 0) {
            return 0;
        }
        const std::uint32_t value = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits: 1023 in a 10-bit channel becomes 1023 >> 2 = 255.
        if (width > 8) {
            return static_cast<std::uint8_t>(value >> (width - 8));
        }
        // Replicate the high bits into the low ones: 5 bits 0x1F → 0xFF.
        std::uint32_t result = 0;
        int filled = 0;
        // Appends copies of the value until at least 8 bits are filled, then drops the surplus low
        // bits. For the 5-bit value 16 the second pass gives 16 * 32 + 16 = 528 with 10 bits
        // filled, and 528 >> 2 = 132. Full scale thus reaches 255 at every width, which a plain
        // left shift would not do.
        while (filled < 8) {
            result = (result << width) | value;
            filled += width;
        }
        return static_cast<std::uint8_t>(result >> (filled - 8));
    }
};

// Files may carry fewer colours than their bit depth can address, so pixel lookups go through this
// bounds check rather than index the table directly.
QRgb PaletteColour(const std::vector<QRgb>& palette, std::uint32_t index) {
    return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
}

// Format_RGB888 wants the bytes in the order red, green, blue, so the colour is taken apart here
// instead of being copied as a packed QRgb.
void PutRgb(uchar* row, std::int64_t x, QRgb colour) {
    row[3 * x] = static_cast<uchar>(qRed(colour));
    row[3 * x + 1] = static_cast<uchar>(qGreen(colour));
    row[3 * x + 2] = static_cast<uchar>(qBlue(colour));
}

// Runs the RLE8/RLE4 codes into an index buffer (one byte per pixel,
// bottom-up rows as stored); false on codes that make no sense.
bool DecodeRle(std::span<const std::uint8_t> data, bool fourBits, std::int64_t width,
               std::int64_t height, std::vector<std::uint8_t>& indices) {
    // The stream is a series of byte pairs. A non-zero first byte repeats the second; a zero first
    // byte makes the second an escape code or the length of a literal run. `x` and `y` are the
    // write position and carry over from one code to the next.
    platform::ByteReader reader(data);
    std::int64_t x = 0;
    std::int64_t y = 0;
    // Pixels beyond the right edge are dropped but still advance `x`, so an overlong run does not
    // spill into the next row. Only an end-of-line code returns `x` to 0.
    auto put = [&](std::uint8_t index) {
        if (x < width && y < height) {
            indices[static_cast<std::size_t>(y * width + x)] = index;
        }
        ++x;
    };
    // Reaching `height` also ends the picture, so data after the last row is not looked at even
    // when no end-of-bitmap code was met.
    while (y < height) {
        const std::uint8_t count = reader.u8();
        const std::uint8_t value = reader.u8();
        if (!reader.ok()) {
            return true; // a missing end code: keep what was decoded
        }
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                // In RLE4 the value holds two colours that alternate, high nibble first: count 5
                // with value 0x1A writes 1, 10, 1, 10, 1.
                put(fourBits ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15)
                             : value);
            }
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        // Moves right and down from the current position; the skipped pixels keep the buffer's
        // initial 0. A jump below the last row ends the loop.
        case 2: { // delta
            const std::uint8_t dx = reader.u8();
            const std::uint8_t dy = reader.u8();
            x += dx;
            y += dy;
            break;
        }
        default: { // absolute run of `value` pixels, padded to a 16-bit boundary
            const int pixels = value;
            // Two 4-bit pixels share a byte, rounded up: 5 pixels take 3 bytes, and the odd count
            // then calls for one padding byte below.
            const int bytes = fourBits ? (pixels + 1) / 2 : pixels;
            auto run = reader.bytes(static_cast<std::size_t>(bytes));
            // This must precede the loop, which indexes `run` up to its full length; a literal run
            // cut off by the end of the data is left out as a whole.
            if (!reader.ok()) {
                return true;
            }
            for (int i = 0; i < pixels; ++i) {
                put(fourBits
                        ? static_cast<std::uint8_t>(i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 15)
                        : run[i]);
            }
            if (bytes % 2 != 0) {
                reader.skip(1);
            }
            break;
        }
        }
    }
    return true;
}

// Answers size and description from the parsed header alone and decodes pixels when a frame is
// asked for. It keeps a view of the file's bytes, not a copy, so the caller's buffer must outlive
// the decoder.
class BmpDecoder final : public ImageDecoder {
public:
    // `pixelOffset` must not exceed the size of `data`, because frame() cuts the span there;
    // OpenBmp ensures it.
    BmpDecoder(std::span<const std::uint8_t> data, DibHeader header, std::size_t pixelOffset,
               const DecodeLimits& limits)
        : data_(data), header_(std::move(header)), pixelOffset_(pixelOffset), limits_(limits) {}

    ImageFormat format() const override { return ImageFormat::Bitmap; }
    QSize size() const override {
        return {static_cast<int>(header_.width), static_cast<int>(header_.height)};
    }
    bool describe(int index, TIOParamsVals& params) const override {
        params.width = static_cast<int>(header_.width);
        params.height = static_cast<int>(header_.height);
        // Palette pictures report their stored depth, even though 4 and 8 bit ones are decoded to
        // RGB888. Deeper ones report three 8-bit samples, the form they are decoded to, so a
        // 16-bit file also reads as 8 and 3.
        if (header_.bitCount <= 8) {
            params.bitsPerSample = header_.bitCount;
            params.samplesPerPixel = 1;
        } else {
            params.bitsPerSample = 8;
            params.samplesPerPixel = 3;
        }
        params.dpiX = header_.dpiX;
        params.dpiY = header_.dpiY;
        params.palette = header_.palette;
        params.bitmapHeader = header_.kind;
        params.imageCount = 1;
        return true;
    }
    std::optional<DecodedFrame> frame(int index) override {
        DecodedFrame frame;
        auto image = DecodeDibPixels(header_, data_.subspan(pixelOffset_), limits_);
        if (!image) {
            return std::nullopt;
        }
        frame.image = std::move(*image);
        return frame;
    }

private:
    std::span<const std::uint8_t> data_;
    DibHeader header_;
    std::size_t pixelOffset_;
    DecodeLimits limits_;
};

bool SniffBmp(std::span<const std::uint8_t> data) {
    return data.size() > 14 && data[0] == 'B' && data[1] == 'M';
}

// Checks the file header, has ReadDibHeader parse what follows it, and settles where the pixels
// start. Pixel data is not examined here, so a truncated picture can open and then fail in
// frame().
std::unique_ptr<ImageDecoder> OpenBmp(std::span<const std::uint8_t> data,
                                      const DecodeLimits& limits) {
    platform::ByteReader reader(data);
    if (reader.u16le() != 0x4D42) { // "BM"
        return nullptr;
    }
    reader.skip(8); // file size, reserved
    const std::uint32_t pixelOffset = reader.u32le();
    // Fourteen bytes have been read by now, so this check also guarantees that the subspan(14)
    // below stays within the data.
    if (!reader.ok()) {
        return nullptr;
    }
    auto header = ReadDibHeader(data.subspan(14), false, limits);
    if (!header) {
        return nullptr;
    }
    // Writers that leave the offset 0 or point it into the headers mean
    // "right after the colour table".
    std::size_t offset = pixelOffset;
    // endOfColourTable counts from the start of the info header, hence the 14 bytes of file header
    // on top. A 40-byte header with 256 colours ends at 14 + 40 + 1024 = 1078.
    const std::size_t afterTable = 14 + header->endOfColourTable;
    if (offset < afterTable || offset >= data.size()) {
        offset = afterTable;
    }
    if (offset > data.size()) {
        return nullptr;
    }
    return std::make_unique<BmpDecoder>(data, std::move(*header), offset, limits);
}

// Constructed during static initialisation, which hands the opener and the sniffer to the decoder
// registry without a call from elsewhere.
const DecoderRegistration kRegistration({ImageFormat::Bitmap, "bmp", OpenBmp, SniffBmp});

} // namespace

// Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes.
std::int64_t DibStride(const DibHeader& header) {
    return (header.width * header.bitCount + 31) / 32 * 4;
}

// Parses the info header, any separate masks and the colour table, in that order, with one reader
// whose final position becomes endOfColourTable. `dib` starts at the info header, without a file
// header. `heightIsDoubled` is for bitmaps whose height field counts a second set of rows, as in
// icon files.
std::optional<DibHeader> ReadDibHeader(std::span<const std::uint8_t> dib, bool heightIsDoubled,
                                       const DecodeLimits& limits) {
    platform::ByteReader reader(dib);
    DibHeader header;
    header.headerSize = reader.u32le();
    if (!reader.ok()) {
        return std::nullopt;
    }
    // Table entries are blue, green, red and an unused byte; the 12-byte header's tables omit the
    // fourth.
    std::size_t paletteEntrySize = 4;
    std::uint32_t coloursUsed = 0;
    if (header.headerSize == 12) {
        header.kind = BitmapHeaderKind::Os2v1;
        header.width = reader.u16le();
        header.height = reader.u16le();
        reader.skip(2); // planes
        header.bitCount = reader.u16le();
        paletteEntrySize = 3;
    } else if (header.headerSize >= 16 && header.headerSize <= 124) {
        const bool windows = header.headerSize == 40 || header.headerSize == 52 ||
                             header.headerSize == 56 || header.headerSize == 108 ||
                             header.headerSize == 124;
        header.kind = windows ? BitmapHeaderKind::Windows : BitmapHeaderKind::Os2v2;
        // Fields past a short OS/2 2.x header count as zero.
        auto fields = reader.bytes(header.headerSize - 4);
        if (!reader.ok()) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> padded(fields.begin(), fields.end());
        // The fields read below take at most 52 bytes: 36 up to the important colours and 16 for
        // four masks. Padding to that length lets every read from `info` succeed, so it needs no
        // ok() check.
        padded.resize(std::max<std::size_t>(padded.size(), 52), 0);
        platform::ByteReader info(padded);
        const std::int32_t width = info.i32le();
        const std::int32_t height = info.i32le();
        info.skip(2); // planes
        header.bitCount = info.u16le();
        header.compression = info.u32le();
        info.skip(4); // image size
        header.dpiX = DotsPerInch(info.i32le());
        header.dpiY = DotsPerInch(info.i32le());
        coloursUsed = info.u32le();
        info.skip(4); // important colours
        // A 52-byte header ends after the blue mask, so its alpha mask is 0. A 64-byte OS/2 header
        // has other fields here, but it cannot use bit fields and DecodeDibPixels then ignores
        // these masks.
        if (header.headerSize >= 52) {
            header.masks[0] = info.u32le();
            header.masks[1] = info.u32le();
            header.masks[2] = info.u32le();
            header.masks[3] = header.headerSize >= 56 ? info.u32le() : 0;
        }
        // OS/2 headers number their compressions differently: 3 there is not bit fields, so this
        // must be refused before the common checks below take it for that.
        if (!windows && header.compression != kNone && header.compression != kRle8 &&
            header.compression != kRle4) {
            return std::nullopt; // OS/2 Huffman 1-D and RLE24
        }
        header.width = width;
        header.topDown = height < 0;
        // A negative height marks top-down rows. It is widened before the sign change because the
        // lowest 32-bit value has no positive counterpart in 32 bits.
        header.height = height < 0 ? -static_cast<std::int64_t>(height) : height;
    } else {
        return std::nullopt;
    }
    // Halved ahead of the limit check, so that the limits apply to the picture's real rows.
    if (heightIsDoubled) {
        header.height /= 2;
    }
    switch (header.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return std::nullopt;
    }
    const bool rle = header.compression == kRle8 || header.compression == kRle4;
    // Each RLE form fits one depth only, and run-length data is accepted only with bottom-up rows.
    if ((header.compression == kRle8 && header.bitCount != 8) ||
        (header.compression == kRle4 && header.bitCount != 4) || (rle && header.topDown)) {
        return std::nullopt;
    }
    if (header.compression == kBitFields || header.compression == kAlphaBitFields) {
        if (header.bitCount != 16 && header.bitCount != 32) {
            return std::nullopt;
        }
        // Larger headers contain the masks, which were read above. Here they are consumed from
        // `reader`, which also moves the start of any colour table behind them: from 40 to 52 with
        // three masks.
        if (header.headerSize == 40) { // masks follow the 40-byte header
            header.masks[0] = reader.u32le();
            header.masks[1] = reader.u32le();
            header.masks[2] = reader.u32le();
            if (header.compression == kAlphaBitFields) {
                header.masks[3] = reader.u32le();
            }
        }
    } else if (header.compression != kNone && !rle) {
        return std::nullopt;
    }
    // This one check covers all reads from `reader` since the last test, so a header or mask cut
    // short is refused here, before a palette is built.
    if (!reader.ok() || !FitsLimits(header.width, header.height, limits)) {
        return std::nullopt;
    }
    if (header.bitCount <= 8) {
        const std::uint32_t maxColours = 1u << header.bitCount;
        // A colour count of 0 stands for the full table, 256 entries at 8 bits. Larger counts are
        // cut to what the depth can address.
        std::uint32_t count = coloursUsed == 0 ? maxColours : std::min(coloursUsed, maxColours);
        // OS/2 1.x tables always hold 2^bits entries; a file cut short keeps what it has.
        count = static_cast<std::uint32_t>(
            std::min<std::size_t>(count, reader.remaining() / paletteEntrySize));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t blue = reader.u8();
            const std::uint8_t green = reader.u8();
            const std::uint8_t red = reader.u8();
            if (paletteEntrySize == 4) {
                reader.skip(1);
            }
            header.palette.push_back(qRgb(red, green, blue));
        }
        if (coloursUsed > count && coloursUsed <= maxColours) {
            reader.skip((coloursUsed - count) * paletteEntrySize);
        }
    } else if (coloursUsed > 0 && coloursUsed <= 256) {
        reader.skip(coloursUsed *
                    paletteEntrySize); // an optional table true-colour files may carry
    }
    // The clamp lets callers cut the data at this offset even when a skip ran past the end.
    header.endOfColourTable = std::min(reader.position(), dib.size());
    return header;
}

// Turns stored rows into a top-to-bottom image: Format_Mono for uncompressed 1-bit pictures,
// RGB888 for the rest. Uncompressed data that is too short fails, while run-length data cut short
// yields what was decoded. `alpha`, when given, is written only for a 32-bit picture that decodes
// successfully; otherwise it is left as it was.
std::optional<QImage> DecodeDibPixels(const DibHeader& header, std::span<const std::uint8_t> pixels,
                                      const DecodeLimits& limits, QImage* alpha) {
    const std::int64_t width = header.width;
    const std::int64_t height = header.height;
    if (!FitsLimits(width, height, limits)) {
        return std::nullopt;
    }
    // Maps a row's place in the file to its place in the image: with 10 bottom-up rows, stored row
    // 0 becomes row 9. The mapping is its own inverse.
    auto rowOf = [&](std::int64_t storedRow) {
        return header.topDown ? storedRow : height - 1 - storedRow;
    };

    if (header.compression == kRle8 || header.compression == kRle4) {
        // The indices stay in stored order, and the zero fill supplies colour 0 for pixels that
        // the codes skip. Rows are turned over only when colours are looked up below.
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height), 0);
        if (!DecodeRle(pixels, header.compression == kRle4, width, height, indices)) {
            return std::nullopt;
        }
        QImage image = AllocateImage(width, height, QImage::Format_RGB888, limits);
        if (image.isNull()) {
            return std::nullopt;
        }
        for (std::int64_t stored = 0; stored < height; ++stored) {
            uchar* row = image.scanLine(static_cast<int>(rowOf(stored)));
            const std::uint8_t* source = indices.data() + stored * width;
            for (std::int64_t x = 0; x < width; ++x) {
                PutRgb(row, x, PaletteColour(header.palette, source[x]));
            }
        }
        return image;
    }

    const std::int64_t stride = DibStride(header);
    // The bytes that hold pixels, without padding: 5 pixels of 4 bits need (20 + 7) / 8 = 3 of the
    // 4 stride bytes.
    const std::int64_t rowBytes = (width * header.bitCount + 7) / 8;
    // The last row may lack its padding.
    if (static_cast<std::int64_t>(pixels.size()) < stride * (height - 1) + rowBytes) {
        return std::nullopt;
    }
    // Relies on the size check above, since subspan does no checking of its own. The view ends
    // before the padding, which the last row may not have.
    auto storedRow = [&](std::int64_t stored) {
        return pixels.subspan(static_cast<std::size_t>(stored * stride),
                              static_cast<std::size_t>(rowBytes));
    };

    if (header.bitCount == 1) {
        QImage image = AllocateImage(width, height, QImage::Format_Mono, limits);
        if (image.isNull()) {
            return std::nullopt;
        }
        // Both entries are set even when the file's table is shorter, so either bit value has a
        // colour. Format_Mono keeps the leftmost pixel in the highest bit as the file does, which
        // is why rows can be copied unchanged.
        image.setColorTable({PaletteColour(header.palette, 0), PaletteColour(header.palette, 1)});
        for (std::int64_t stored = 0; stored < height; ++stored) {
            auto source = storedRow(stored);
            std::copy(source.begin(), source.end(),
                      image.scanLine(static_cast<int>(rowOf(stored))));
        }
        return image;
    }

    QImage image = AllocateImage(width, height, QImage::Format_RGB888, limits);
    if (image.isNull()) {
        return std::nullopt;
    }
    const bool wantAlpha = alpha != nullptr && header.bitCount == 32;
    QImage alphaImage;
    if (wantAlpha) {
        alphaImage = AllocateImage(width, height, QImage::Format_Grayscale8, limits);
        if (alphaImage.isNull()) {
            return std::nullopt;
        }
    }
    // Set once a pixel has non-zero alpha. Many 32-bit bitmaps leave the fourth byte 0 throughout,
    // and taking that as alpha would make the whole picture transparent.
    bool anyAlpha = false;

    std::uint32_t masks[4] = {header.masks[0], header.masks[1], header.masks[2], header.masks[3]};
    const bool fields = header.compression == kBitFields || header.compression == kAlphaBitFields;
    // Without bit fields the layout is fixed: 5 bits per colour at 16 bits, and blue, green, red,
    // alpha bytes at 32 bits.
    if (!fields) {
        if (header.bitCount == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
        } else if (header.bitCount == 32) {
            masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
        }
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alphaChannel(masks[3]);

    for (std::int64_t stored = 0; stored < height; ++stored) {
        const int y = static_cast<int>(rowOf(stored));
        auto source = storedRow(stored);
        uchar* row = image.scanLine(y);
        uchar* alphaRow = wantAlpha ? alphaImage.scanLine(y) : nullptr;
        switch (header.bitCount) {
        case 4:
            for (std::int64_t x = 0; x < width; ++x) {
                const std::uint8_t byte = source[static_cast<std::size_t>(x / 2)];
                PutRgb(row, x, PaletteColour(header.palette, x % 2 == 0 ? byte >> 4 : byte & 15));
            }
            break;
        case 8:
            for (std::int64_t x = 0; x < width; ++x) {
                PutRgb(row, x, PaletteColour(header.palette, source[static_cast<std::size_t>(x)]));
            }
            break;
        case 16:
            for (std::int64_t x = 0; x < width; ++x) {
                // The low byte comes first: 0x1F, 0x7C form 0x7C1F, which the default masks split
                // into 31, 0, 31 and scale to 255, 0, 255.
                const std::uint32_t pixel = source[static_cast<std::size_t>(2 * x)] |
                                            source[static_cast<std::size_t>(2 * x + 1)] << 8;
                row[3 * x] = red(pixel);
                row[3 * x + 1] = green(pixel);
                row[3 * x + 2] = blue(pixel);
            }
            break;
        case 24:
            for (std::int64_t x = 0; x < width; ++x) {
                // The file stores blue first, so the outer bytes change places.
                row[3 * x] = source[static_cast<std::size_t>(3 * x + 2)];
                row[3 * x + 1] = source[static_cast<std::size_t>(3 * x + 1)];
                row[3 * x + 2] = source[static_cast<std::size_t>(3 * x)];
            }
            break;
        case 32:
            for (std::int64_t x = 0; x < width; ++x) {
                const auto at = static_cast<std::size_t>(4 * x);
                // The top byte is cast before shifting because it would otherwise be promoted to a
                // signed int, and 128 or more shifted by 24 reaches the sign bit.
                const std::uint32_t pixel = source[at] | source[at + 1] << 8 |
                                            source[at + 2] << 16 |
                                            static_cast<std::uint32_t>(source[at + 3]) << 24;
                row[3 * x] = red(pixel);
                row[3 * x + 1] = green(pixel);
                row[3 * x + 2] = blue(pixel);
                if (alphaRow != nullptr) {
                    alphaRow[x] = alphaChannel(pixel);
                    anyAlpha = anyAlpha || alphaRow[x] != 0;
                }
            }
            break;
        default:
            return std::nullopt;
        }
    }
    // A null image tells the caller that no pixel carried alpha, which differs from a mask that is
    // merely opaque.
    if (wantAlpha) {
        *alpha = anyAlpha ? std::move(alphaImage) : QImage();
    }
    return image;
}

} // namespace quarvel::imaging
