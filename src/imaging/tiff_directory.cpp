/*
 * Turns the bytes of a TIFF file into a list of directory positions and, on request, the tags of
 * one directory as plain values. Open settles the byte order and walks the chain once, keeping
 * just the offsets; directory() then parses the chosen entries afresh on each call. Both read
 * numbers through FieldReader, which applies the byte order. TiffFile holds a view of the bytes,
 * not a copy, so the buffer must outlive it.
 */
#include "imaging/tiff_directory.h"

#include "platform/byte_reader.h"

#include <algorithm>
#include <set>

namespace quarvel::imaging {
namespace {

using platform::ByteReader;

// A file of that era holds a few pages; the bound only stops endless chains.
constexpr int kMaxDirectories = 4096;

enum FieldType : int {
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kSignedByte = 6,
    kUndefined = 7,
    kSignedShort = 8,
    kSignedLong = 9,
    kSignedRational = 10,
};

// Bytes per value. A result of 0 marks a type that field() must drop, because the length of its
// values cannot be worked out.
int TypeSize(int type) {
    switch (type) {
    case kByte:
    case kAscii:
    case kSignedByte:
    case kUndefined:
        return 1;
    case kShort:
    case kSignedShort:
        return 2;
    case kLong:
    case kSignedLong:
        return 4;
    case kRational:
    case kSignedRational:
        return 8;
    default:
        return 0; // floating types and unknown ones are skipped
    }
}

enum Tag : int {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kDocumentName = 269,
    kImageDescription = 270,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfiguration = 284,
    kPageName = 285,
    kXPosition = 286,
    kYPosition = 287,
    kT4Options = 292,
    kResolutionUnit = 296,
    kSoftware = 305,
    kPredictor = 317,
    kColorMap = 320,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kInkSet = 332,
    kSampleFormat = 339,
};

// Decodes entries and their values in the file's byte order. It keeps no position of its own:
// field() moves the caller's reader, while the value methods open a reader at valueOffset. Those
// methods expect a Field that came from field(), whose count has been checked against the file
// size.
class FieldReader {
public:
    FieldReader(std::span<const std::uint8_t> data, bool bigEndian)
        : data_(data), bigEndian_(bigEndian) {}

    std::uint16_t u16(ByteReader& r) const { return bigEndian_ ? r.u16be() : r.u16le(); }
    std::uint32_t u32(ByteReader& r) const { return bigEndian_ ? r.u32be() : r.u32le(); }

    struct Field {
        int tag = 0;
        int type = 0;
        std::uint32_t count = 0;
        std::size_t valueOffset = 0; // where the values are in the file
    };

    // Reads the 12-byte entry at the reader's position.
    std::optional<Field> field(ByteReader& r) const {
        Field f;
        f.tag = u16(r);
        f.type = u16(r);
        f.count = u32(r);
        // Small values sit in the offset slot itself, so its position is kept before the slot is
        // read. The number read from it would not do: in an "MM" file a single short 5 fills the
        // first two bytes, and the slot reads as 0x00050000.
        const std::size_t inlineAt = r.position();
        const std::uint32_t offset = u32(r);
        if (!r.ok()) {
            return std::nullopt;
        }
        // The product needs 64 bits: 0x40000000 longs would wrap to 0 in 32 bits and pass as an
        // inline value. Two shorts make 4 bytes and are inline; three make 6 and lie at the
        // offset.
        const std::uint64_t bytes =
            std::uint64_t{f.count} * static_cast<unsigned>(TypeSize(f.type));
        f.valueOffset = bytes <= 4 ? inlineAt : offset;
        if (TypeSize(f.type) == 0 || f.valueOffset + bytes > data_.size()) {
            f.count = 0; // unreadable: treated as absent
        }
        return f;
    }

    // Returns the whole array or nothing: a failed read gives an empty vector. Signed values keep
    // their bit pattern, so a signed short of -1 comes back as 65535. Fractions are cut to whole
    // numbers, 7/2 to 3, and a zero denominator gives 0.
    std::vector<std::uint32_t> unsignedValues(const Field& f) const {
        std::vector<std::uint32_t> values;
        ByteReader r(data_);
        r.seek(f.valueOffset);
        values.reserve(f.count);
        for (std::uint32_t i = 0; i < f.count; ++i) {
            switch (f.type) {
            case kByte:
            case kSignedByte:
            case kUndefined:
                values.push_back(r.u8());
                break;
            case kShort:
            case kSignedShort:
                values.push_back(u16(r));
                break;
            case kLong:
            case kSignedLong:
                values.push_back(u32(r));
                break;
            case kRational:
            case kSignedRational: {
                const std::uint32_t numerator = u32(r);
                const std::uint32_t denominator = u32(r);
                values.push_back(denominator ? numerator / denominator : 0);
                break;
            }
            default:
                return {};
            }
        }
        return r.ok() ? values : std::vector<std::uint32_t>{};
    }

    // Narrows a copy of the field to one value, so a long array is not decoded for its first
    // element. The fallback also covers text, which unsignedValues does not decode.
    std::uint32_t first(const Field& f, std::uint32_t fallback) const {
        if (f.count == 0) {
            return fallback;
        }
        Field one = f;
        one.count = 1;
        const auto values = unsignedValues(one);
        return values.empty() ? fallback : values[0];
    }

    // Keeps the fraction that unsignedValues would cut off; 0 stands for an absent, unreadable or
    // zero-denominator value. Other types, such as a resolution stored as a short, go through
    // first().
    double rational(const Field& f) const {
        if (f.count == 0) {
            return 0;
        }
        ByteReader r(data_);
        r.seek(f.valueOffset);
        if (f.type == kRational || f.type == kSignedRational) {
            const std::uint32_t numerator = u32(r);
            const std::uint32_t denominator = u32(r);
            if (!r.ok() || denominator == 0) {
                return 0;
            }
            if (f.type == kSignedRational) {
                return static_cast<double>(static_cast<std::int32_t>(numerator)) /
                       static_cast<std::int32_t>(denominator);
            }
            return static_cast<double>(numerator) / denominator;
        }
        return first(f, 0);
    }

    // The count may include a terminating NUL and more bytes after it; the text is cut at the
    // first one. Without a NUL, find gives npos and min keeps the full length.
    std::string text(const Field& f) const {
        if (f.count == 0 || f.type != kAscii) {
            return {};
        }
        ByteReader r(data_);
        r.seek(f.valueOffset);
        std::string value = r.text(f.count);
        value.resize(std::min(value.find('\0'), value.size()));
        return value;
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_;
};

} // namespace

std::optional<TiffFile> TiffFile::Open(std::span<const std::uint8_t> data) {
    ByteReader r(data);
    const std::uint8_t first = r.u8();
    const std::uint8_t second = r.u8();
    TiffFile file;
    file.data_ = data;
    if (first == 'I' && second == 'I') {
        file.bigEndian_ = false;
    } else if (first == 'M' && second == 'M') {
        file.bigEndian_ = true;
    } else {
        return std::nullopt;
    }
    const FieldReader fields(data, file.bigEndian_);
    if (fields.u16(r) != 42) {
        return std::nullopt;
    }
    std::uint32_t offset = fields.u32(r);
    if (!r.ok()) {
        return std::nullopt;
    }
    // Offsets already visited. A repeated one ends the walk, but the directories found so far stay
    // usable.
    std::set<std::uint32_t> seen;
    while (offset != 0 && file.directoryOffsets_.size() < kMaxDirectories) {
        if (!seen.insert(offset).second) {
            break; // a chain that loops back
        }
        ByteReader d(data);
        d.seek(offset);
        const std::uint16_t count = fields.u16(d);
        // A directory is accepted when all its 12-byte entries fit, so directory() does not start
        // on a cut-off table. With 3 entries, 36 bytes are skipped and the link to the next
        // directory follows.
        if (!d.ok() || count == 0 || !d.skip(std::size_t{count} * 12)) {
            break;
        }
        // Recorded before the link is read: a file that ends right after the entries still yields
        // this directory.
        file.directoryOffsets_.push_back(offset);
        offset = fields.u32(d);
        if (!d.ok()) {
            break;
        }
    }
    if (file.directoryOffsets_.empty()) {
        return std::nullopt;
    }
    return file;
}

std::optional<TiffDirectory> TiffFile::directory(int index) const {
    if (index < 0 || index >= directoryCount()) {
        return std::nullopt;
    }
    const FieldReader fields(data_, bigEndian_);
    ByteReader r(data_);
    r.seek(directoryOffsets_[static_cast<std::size_t>(index)]);
    const std::uint16_t count = fields.u16(r);
    TiffDirectory dir;
    bool haveWidth = false;
    bool haveHeight = false;
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto field = fields.field(r);
        if (!field) {
            return std::nullopt;
        }
        const auto& f = *field;
        switch (f.tag) {
        case kImageWidth:
            dir.width = fields.first(f, 0);
            haveWidth = f.count > 0;
            break;
        case kImageLength:
            dir.height = fields.first(f, 0);
            haveHeight = f.count > 0;
            break;
        case kBitsPerSample: {
            const auto values = fields.unsignedValues(f);
            if (!values.empty()) {
                // One depth stands for all samples: 8,8,8 gives 8, while 5,6,5 gives 5 and sets
                // the mixed flag. The cap of 64 keeps the cast to int in range.
                dir.bitsPerSample = static_cast<int>(std::min<std::uint32_t>(values[0], 64));
                dir.mixedBitsPerSample = std::any_of(
                    values.begin(), values.end(), [&](std::uint32_t v) { return v != values[0]; });
            }
            break;
        }
        case kCompression:
            dir.compression = static_cast<int>(fields.first(f, 1));
            break;
        case kPhotometric:
            dir.photometric = static_cast<int>(fields.first(f, 0));
            break;
        case kFillOrder:
            dir.fillOrder = static_cast<int>(fields.first(f, 1));
            break;
        case kDocumentName:
            dir.documentName = fields.text(f);
            break;
        case kImageDescription:
            dir.imageDescription = fields.text(f);
            break;
        case kStripOffsets:
            dir.stripOffsets = fields.unsignedValues(f);
            break;
        case kSamplesPerPixel:
            dir.samplesPerPixel = static_cast<int>(std::min<std::uint32_t>(fields.first(f, 1), 64));
            break;
        case kRowsPerStrip:
            dir.rowsPerStrip = fields.first(f, 0xFFFFFFFF);
            break;
        case kStripByteCounts:
            dir.stripByteCounts = fields.unsignedValues(f);
            break;
        case kXResolution:
            dir.xResolution = fields.rational(f);
            break;
        case kYResolution:
            dir.yResolution = fields.rational(f);
            break;
        case kPlanarConfiguration:
            dir.planarConfiguration = static_cast<int>(fields.first(f, 1));
            break;
        case kPageName:
            dir.pageName = fields.text(f);
            break;
        case kXPosition:
            dir.xPosition = fields.rational(f);
            break;
        case kYPosition:
            dir.yPosition = fields.rational(f);
            break;
        case kT4Options:
            dir.t4Options = fields.first(f, 0);
            break;
        case kResolutionUnit:
            dir.resolutionUnit = static_cast<int>(fields.first(f, 2));
            break;
        case kSoftware:
            dir.software = fields.text(f);
            break;
        case kPredictor:
            dir.predictor = static_cast<int>(fields.first(f, 1));
            break;
        case kColorMap: {
            const auto values = fields.unsignedValues(f);
            dir.colorMap.assign(values.begin(), values.end());
            break;
        }
        // The presence of one of these tags is enough; their values are not read.
        case kTileWidth:
        case kTileLength:
        case kTileOffsets:
        case kTileByteCounts:
            dir.tiled = true;
            break;
        case kInkSet:
            dir.inkSet = static_cast<int>(fields.first(f, 1));
            break;
        case kSampleFormat:
            dir.sampleFormat = static_cast<int>(fields.first(f, 1));
            break;
        default:
            break;
        }
    }
    // Width and height are the tags a directory cannot do without here; missing strip arrays come
    // back empty for the caller to check.
    if (!r.ok() || !haveWidth || !haveHeight) {
        return std::nullopt;
    }
    // Runs after the loop because it depends on compression and sample count, whatever order the
    // entries came in. Fax compressions 2 to 4 give 0, white-is-zero; otherwise three or more
    // samples give 2, RGB, and fewer give 1, black-is-zero.
    if (dir.photometric < 0) {
        // The tag is required, but writers left it out: guess as readers do.
        if (dir.compression >= 2 && dir.compression <= 4) {
            dir.photometric = 0;
        } else if (dir.samplesPerPixel >= 3) {
            dir.photometric = 2;
        } else {
            dir.photometric = 1;
        }
    }
    return dir;
}

} // namespace quarvel::imaging
