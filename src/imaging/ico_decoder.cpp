// Icon and cursor decoder.
//
// Reads: icon (type 1) and cursor (type 2) directories; entries that are
// DIBs of 1, 4, 8, 16, 24 or 32 bits with their AND mask, and entries that
// are embedded PNGs. 32-bit entries with any non-zero alpha use it; all
// others take transparency from the mask (set bits are transparent; the
// screen inversion of set mask bits over non-black colour is not kept).
// A missing mask counts as fully opaque.

#include "imaging/ico_decoder.h"

#include "imaging/bmp_decoder.h"
#include "imaging/decoder_registry.h"
#include "platform/byte_reader.h"

namespace quarvel::imaging {
namespace {

// The directory's width, height and colour count are not kept; describe() and the decoding
// functions take them from each entry's own header.
struct DirectoryEntry {
    std::uint16_t hotSpotX = 0; // planes in icons
    std::uint16_t hotSpotY = 0; // bit count in icons
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// Reads the 6-byte header and the 16-byte entries after it. One entry cut short rejects the whole
// directory, so a returned list is complete and not empty.
std::optional<std::vector<DirectoryEntry>> ReadDirectory(std::span<const std::uint8_t> data) {
    platform::ByteReader reader(data);
    const std::uint16_t reserved = reader.u16le();
    const std::uint16_t type = reader.u16le();
    const std::uint16_t count = reader.u16le();
    if (!reader.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0) {
        return std::nullopt;
    }
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        DirectoryEntry entry;
        reader.skip(4); // width, height, colour count, reserved
        entry.hotSpotX = reader.u16le();
        entry.hotSpotY = reader.u16le();
        entry.size = reader.u32le();
        entry.offset = reader.u32le();
        if (!reader.ok()) {
            return std::nullopt;
        }
        entries.push_back(entry);
    }
    return entries;
}

std::span<const std::uint8_t> EntryBytes(std::span<const std::uint8_t> data,
                                         const DirectoryEntry& entry) {
    // An offset at or past the end gives an empty span, which IsPng() turns down, so such an entry
    // goes on to the DIB header reader.
    if (entry.offset >= data.size()) {
        return {};
    }
    // The bytes up to the end of the file: writers that get the entry size
    // wrong are common, and each entry's own header says how much it needs.
    return data.subspan(entry.offset);
}

bool IsPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first because std::equal reads all 8 bytes.
    return bytes.size() >= 8 &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// Images without an alpha channel come out fully opaque, which is the state the mask code starts
// from.
QImage ToArgb(const QImage& colours) {
    return colours.convertToFormat(QImage::Format_ARGB32);
}

// Sets the alpha of ARGB32 pixels in place (QImage::setAlphaChannel would
// premultiply, losing the colour of translucent pixels).
void ApplyAlpha(QImage& argb, const QImage& alpha) {
    // Expects `alpha` to hold one byte per pixel and to be at least as large as `argb`.
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const uchar* levels = alpha.constScanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            // Only the top byte changes: 0xFF102030 with level 0x80 becomes 0x80102030.
            row[x] = (row[x] & 0x00FFFFFFu) | static_cast<QRgb>(levels[x]) << 24;
        }
    }
}

// Decodes the colours, then makes the icon from them with one source of transparency: the alpha
// plane if the pixel decoder filled one, else the mask stored behind the colour rows.
std::optional<DecodedFrame> DecodeDibEntry(std::span<const std::uint8_t> bytes,
                                           const DecodeLimits& limits) {
    auto header = ReadDibHeader(bytes, true, limits);
    if (!header || header->height == 0) {
        return std::nullopt;
    }
    const auto pixels = bytes.subspan(header->endOfColourTable);
    QImage alpha;
    auto colours = DecodeDibPixels(*header, pixels, limits, &alpha);
    if (!colours) {
        return std::nullopt;
    }
    DecodedFrame frame;
    frame.image = *colours;
    frame.icon = ToArgb(*colours);
    const int width = static_cast<int>(header->width);
    const int height = static_cast<int>(header->height);
    if (!alpha.isNull()) {
        ApplyAlpha(frame.icon, alpha);
        return frame;
    }
    // The mask has no offset of its own; it starts where the colour rows end.
    const std::size_t colourBytes = static_cast<std::size_t>(DibStride(*header) * height);
    // One bit per pixel, each row padded to 4 bytes: a width of 48 takes 8 bytes.
    const std::size_t maskStride = static_cast<std::size_t>((width + 31) / 32 * 4);
    // The mask is used only if all its rows are present, so the subspans below stay in range.
    if (pixels.size() < colourBytes + maskStride * static_cast<std::size_t>(height)) {
        return frame; // no mask: opaque
    }
    const auto mask = pixels.subspan(colourBytes);
    for (int stored = 0; stored < height; ++stored) {
        // Mask rows are stored bottom up: stored row 0 belongs to the last row of the image.
        auto* row = reinterpret_cast<QRgb*>(frame.icon.scanLine(height - 1 - stored));
        const auto maskRow =
            mask.subspan(static_cast<std::size_t>(stored) * maskStride, maskStride);
        for (int x = 0; x < width; ++x) {
            // The highest bit is the leftmost pixel: x = 10 reads bit 5 of byte 1.
            if ((maskRow[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1) {
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 0);
            }
        }
    }
    return frame;
}

// Opens the embedded file with the registered PNG decoder and takes its first frame. `bytes` may
// run on past this entry, as EntryBytes() does not cut it to the stored size.
std::optional<DecodedFrame> DecodePngEntry(std::span<const std::uint8_t> bytes,
                                           const DecodeLimits& limits) {
    auto decoder = OpenDecoder(ImageFormat::Png, bytes, limits);
    if (!decoder) {
        return std::nullopt;
    }
    auto frame = decoder->frame(0);
    if (!frame) {
        return std::nullopt;
    }
    frame->icon = ToArgb(frame->image);
    if (!frame->alpha.isNull()) {
        ApplyAlpha(frame->icon, frame->alpha);
    }
    // The alpha now lives in the icon, so the separate plane is dropped and both kinds of entry
    // return the same set of images.
    frame->alpha = QImage();
    return frame;
}

// Keeps the parsed directory for counting and describing entries, while frame() leaves the
// decoding to DecodeIconEntry(), which parses the directory again. data_ is only a view, so the
// bytes must outlive the decoder.
class IcoDecoder final : public ImageDecoder {
public:
    IcoDecoder(std::span<const std::uint8_t> data, std::vector<DirectoryEntry> entries,
               const DecodeLimits& limits)
        : data_(data), entries_(std::move(entries)), limits_(limits) {}

    ImageFormat format() const override { return ImageFormat::Icon; }
    // The size of the first entry stands for the whole file; it is an invalid QSize when that
    // entry cannot be described.
    QSize size() const override {
        TIOParamsVals params;
        return describe(0, params) ? QSize(params.width, params.height) : QSize();
    }
    int frameCount() const override { return static_cast<int>(entries_.size()); }

    bool describe(int index, TIOParamsVals& params) const override {
        if (index < 0 || index >= frameCount()) {
            return false;
        }
        const auto bytes = EntryBytes(data_, entries_[static_cast<std::size_t>(index)]);
        params.imageCount = frameCount();
        if (IsPng(bytes)) {
            auto decoder = OpenDecoder(ImageFormat::Png, bytes, limits_);
            return decoder != nullptr && decoder->describe(0, params);
        }
        auto header = ReadDibHeader(bytes, true, limits_);
        if (!header) {
            return false;
        }
        params.width = static_cast<int>(header->width);
        params.height = static_cast<int>(header->height);
        // Up to 8 bits a pixel is one palette index, so 4 bits give one 4-bit sample. Deeper
        // entries, 16-bit ones included, report three 8-bit samples, and alpha is not counted.
        params.bitsPerSample = header->bitCount <= 8 ? header->bitCount : 8;
        params.samplesPerPixel = header->bitCount <= 8 ? 1 : 3;
        params.palette = header->palette;
        return true;
    }

    std::optional<DecodedFrame> frame(int index) override {
        auto picture = DecodeIconEntry(data_, index, limits_);
        if (!picture) {
            return std::nullopt;
        }
        // The hot spot is dropped here; callers that need it use DecodeIconEntry() directly.
        return std::move(picture->frame);
    }

private:
    std::span<const std::uint8_t> data_;
    std::vector<DirectoryEntry> entries_;
    DecodeLimits limits_;
};

bool SniffIco(std::span<const std::uint8_t> data) {
    // The format has no signature beyond a few small numbers, so the whole directory has to parse.
    return ReadDirectory(data).has_value();
}

std::unique_ptr<ImageDecoder> OpenIco(std::span<const std::uint8_t> data,
                                      const DecodeLimits& limits) {
    auto entries = ReadDirectory(data);
    if (!entries) {
        return nullptr;
    }
    return std::make_unique<IcoDecoder>(data, std::move(*entries), limits);
}

const DecoderRegistration kRegistration({ImageFormat::Icon, "ico", OpenIco, SniffIco});

} // namespace

// Decodes one entry straight from the file bytes, without a decoder object. Gives nothing for a
// bad directory, an index out of range or an entry that fails to decode.
std::optional<IconEntryPicture> DecodeIconEntry(std::span<const std::uint8_t> data, int index,
                                                const DecodeLimits& limits) {
    auto entries = ReadDirectory(data);
    if (!entries || index < 0 || index >= static_cast<int>(entries->size())) {
        return std::nullopt;
    }
    const DirectoryEntry& entry = (*entries)[static_cast<std::size_t>(index)];
    const auto bytes = EntryBytes(data, entry);
    auto frame = IsPng(bytes) ? DecodePngEntry(bytes, limits) : DecodeDibEntry(bytes, limits);
    if (!frame) {
        return std::nullopt;
    }
    IconEntryPicture picture;
    picture.frame = std::move(*frame);
    // The low byte of the type is enough, since ReadDirectory() has already limited the type to 1
    // or 2. In icons the same two fields hold planes and bit count, so they must not be taken as a
    // hot spot.
    const bool cursor = data.size() >= 4 && data[2] == 2;
    if (cursor) {
        picture.hotSpot = QPoint(entry.hotSpotX, entry.hotSpotY);
    }
    return picture;
}

} // namespace quarvel::imaging
