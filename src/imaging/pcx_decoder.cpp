// PCX decoder.
//
// Reads: run-length coded (and uncoded) PCX with one plane of 1, 4 or 8 bits,
// three planes of 8 bits (true colour) and four planes of 1 bit (16
// colours). The 256-colour table of 8-bit files is the 768 bytes after the
// marker byte 12 at the end of the file; without it the picture is grey.
// 16-colour pictures take the header's table (version 3 files, which carry
// none, take the standard 16 colours). Runs may cross row ends. Data cut
// short leaves the rest colour 0. Not read: 2-bit CGA pictures, 3 planes of
// 1 bit.

#include "imaging/decoder_registry.h"
#include "platform/byte_reader.h"

#include <array>
#include <cstring>

namespace quarvel::imaging {
namespace {

// Indexed by the 4-bit pixel value: bit 0 is blue, bit 1 green, bit 2 red and bit 3 the brighter
// half. Index 6 breaks the pattern, being brown (170, 85, 0) and not (170, 170, 0).
constexpr std::array<QRgb, 16> kStandardColours{
    qRgb(0, 0, 0),     qRgb(0, 0, 170),    qRgb(0, 170, 0),    qRgb(0, 170, 170),
    qRgb(170, 0, 0),   qRgb(170, 0, 170),  qRgb(170, 85, 0),   qRgb(170, 170, 170),
    qRgb(85, 85, 85),  qRgb(85, 85, 255),  qRgb(85, 255, 85),  qRgb(85, 255, 255),
    qRgb(255, 85, 85), qRgb(255, 85, 255), qRgb(255, 255, 85), qRgb(255, 255, 255)};

// What ReadHeader keeps of the 128-byte header. One that it returns has a known mix of planes and
// bits and lines long enough for the width, and frame indexes its line buffer on the strength of
// that.
struct PcxHeader {
    int version = 0;
    bool encoded = true;
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    // Both resolutions stay at 96 unless the file's pair passes the test in ReadHeader.
    int dpiX = 96;
    int dpiY = 96;
    int planes = 0;
    int bytesPerLine = 0;
    std::array<QRgb, 16> headerColours{};
};

std::optional<PcxHeader> ReadHeader(std::span<const std::uint8_t> data) {
    platform::ByteReader reader(data);
    PcxHeader header;
    if (reader.u8() != 10) {
        return std::nullopt;
    }
    header.version = reader.u8();
    const std::uint8_t encoding = reader.u8();
    header.bitsPerPixel = reader.u8();
    const int xMin = reader.u16le();
    const int yMin = reader.u16le();
    const int xMax = reader.u16le();
    const int yMax = reader.u16le();
    const int dpiX = reader.u16le();
    const int dpiY = reader.u16le();
    auto colours = reader.bytes(48);
    reader.skip(1); // reserved
    header.planes = reader.u8();
    header.bytesPerLine = reader.u16le();
    // The reads above are checked together here, so the colours must not be indexed before this
    // point.
    if (!reader.ok() || reader.size() < 128 || encoding > 1 || xMax < xMin || yMax < yMin) {
        return std::nullopt;
    }
    header.encoded = encoding == 1;
    // The corners are inclusive: 0 to 639 is 640 pixels.
    header.width = xMax - xMin + 1;
    header.height = yMax - yMin + 1;
    // Many writers put the screen size here, not a resolution.
    if (dpiX > 0 && dpiY > 0 && dpiX < 10000) {
        header.dpiX = dpiX;
        header.dpiY = dpiY;
    }
    for (int i = 0; i < 16; ++i) {
        header.headerColours[i] = qRgb(colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
    }
    if (header.version == 3) {
        header.headerColours = kStandardColours;
    }
    const int planes = header.planes;
    const int bits = header.bitsPerPixel;
    const bool known = (planes == 1 && (bits == 1 || bits == 4 || bits == 8)) ||
                       (planes == 3 && bits == 8) || (planes == 4 && bits == 1);
    if (!known) {
        return std::nullopt;
    }
    // A line must hold the picture's width in each plane.
    if (static_cast<std::int64_t>(header.bytesPerLine) * 8 <
        static_cast<std::int64_t>(header.width) * header.bitsPerPixel) {
        // A shorter line would let frame read beyond a plane's share of the buffer. With 10 pixels
        // of 1 bit, one byte holds only 8 bits and is refused, while two bytes hold 16 and pass.
        return std::nullopt;
    }
    return header;
}

class PcxDecoder final : public ImageDecoder {
public:
    PcxDecoder(std::span<const std::uint8_t> data, PcxHeader header, const DecodeLimits& limits)
        : data_(data), header_(header), limits_(limits) {}

    ImageFormat format() const override { return ImageFormat::Pcx; }
    QSize size() const override { return {header_.width, header_.height}; }
    bool describe(int index, TIOParamsVals& params) const override {
        params.width = header_.width;
        params.height = header_.height;
        // True colour is told as 3 samples of 8 bits. Four planes of 1 bit are told as one 4-bit
        // sample, the same as one plane of 4 bits.
        params.bitsPerSample = header_.planes == 3 ? 8 : header_.bitsPerPixel * header_.planes;
        params.samplesPerPixel = header_.planes == 3 ? 3 : 1;
        params.dpiX = header_.dpiX;
        params.dpiY = header_.dpiY;
        params.palette = colours();
        params.imageCount = 1;
        return true;
    }

    std::optional<DecodedFrame> frame(int) override {
        if (!FitsLimits(header_.width, header_.height, limits_)) {
            return std::nullopt;
        }
        const std::size_t lineBytes = static_cast<std::size_t>(header_.bytesPerLine) *
                                      static_cast<std::size_t>(header_.planes);
        // Holds one row with its planes one after another: 4 planes of 80 bytes make 320.
        std::vector<std::uint8_t> line(lineBytes);
        platform::ByteReader reader(data_);
        reader.seek(128);
        // A run's remainder carries over into the next line.
        int runLeft = 0;
        std::uint8_t runValue = 0;
        // Fills the line buffer with one row of all planes. A new code is read only when no run is
        // left, so a run that is longer than the row is finished by the next call.
        auto readLine = [&]() {
            std::size_t i = 0;
            while (i < lineBytes) {
                if (!header_.encoded) {
                    line[i++] = reader.u8();
                } else if (runLeft == 0) {
                    const std::uint8_t byte = reader.u8(); // 0 once the data ends
                    if ((byte & 0xC0) == 0xC0) {
                        // The low six bits are the count: 0xC5 0x07 stores five bytes of 7. A
                        // count of 0 stores nothing and the loop reads on; it still ends, because
                        // the zeros read past the data count as single bytes.
                        runLeft = byte & 0x3F;
                        runValue = reader.u8();
                    } else {
                        // A byte below 0xC0 stands for itself and is handled as a run of one.
                        runLeft = 1;
                        runValue = byte;
                    }
                } else {
                    line[i++] = runValue;
                    --runLeft;
                }
            }
        };

        const std::vector<QRgb> palette = colours();
        DecodedFrame result;
        const bool mono = header_.planes == 1 && header_.bitsPerPixel == 1;
        result.image = AllocateImage(header_.width, header_.height,
                                     mono ? QImage::Format_Mono : QImage::Format_RGB888, limits_);
        if (result.image.isNull()) {
            return std::nullopt;
        }
        if (mono) {
            result.image.setColorTable({palette[0], palette[1]});
        }
        const int width = header_.width;
        // The first row that starts with the data used up and no run pending, or -1 before that.
        // If the data ends within row 3, row 4 is decoded and remembered, and rows 5 onwards are
        // copied from it.
        int blankRow = -1;
        const std::size_t plane = static_cast<std::size_t>(header_.bytesPerLine);
        for (int y = 0; y < header_.height; ++y) {
            if (y > 0 && reader.atEnd() && runLeft == 0 && blankRow >= 0) {
                // Past the end of the data every row decodes alike: copy it.
                std::memcpy(result.image.scanLine(y), result.image.constScanLine(blankRow),
                            static_cast<std::size_t>(result.image.bytesPerLine()));
                continue;
            }
            if (reader.atEnd() && runLeft == 0) {
                blankRow = y;
            }
            std::fill(line.begin(), line.end(), 0);
            readLine();
            uchar* row = result.image.scanLine(y);
            auto put = [&](int x, QRgb colour) {
                row[3 * x] = static_cast<uchar>(qRed(colour));
                row[3 * x + 1] = static_cast<uchar>(qGreen(colour));
                row[3 * x + 2] = static_cast<uchar>(qBlue(colour));
            };
            if (mono) {
                // Format_Mono also puts the leftmost pixel in the high bit, so the bytes are
                // copied as they are; a width of 10 copies 2 bytes. The padding of the file's line
                // is left behind.
                std::copy(line.begin(), line.begin() + (width + 7) / 8, row);
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const auto ux = static_cast<std::size_t>(x);
                if (header_.planes == 3) {
                    // Red, green and blue each fill a plane of their own, bytesPerLine apart.
                    row[3 * x] = line[ux];
                    row[3 * x + 1] = line[plane + ux];
                    row[3 * x + 2] = line[2 * plane + ux];
                } else if (header_.planes == 4) {
                    // The leftmost pixel is the high bit: x = 10 is bit 5 of byte 1.
                    const int bit = 7 - (x & 7);
                    int index = 0;
                    for (std::size_t p = 0; p < 4; ++p) {
                        // Plane p supplies bit p of the index, so a pixel set in planes 0 and 2
                        // has colour 5.
                        index |= ((line[p * plane + ux / 8] >> bit) & 1) << p;
                    }
                    put(x, palette[static_cast<std::size_t>(index)]);
                } else if (header_.bitsPerPixel == 4) {
                    const std::uint8_t byte = line[ux / 2];
                    // The left pixel of a pair is the high half: 0x3A gives colour 3, then colour
                    // 10.
                    put(x, palette[x % 2 == 0 ? byte >> 4 : byte & 15]);
                } else {
                    // The 8-bit table always has 256 entries, so any byte is a valid index.
                    put(x, palette[line[ux]]);
                }
            }
        }
        return result;
    }

private:
    // Gives a table as long as the pixel values need: 256, 2 or 16 entries, and none for true
    // colour, where frame does not look colours up. Both describe and frame call it, so the
    // reported palette matches the pixels.
    std::vector<QRgb> colours() const {
        const int bits = header_.bitsPerPixel * header_.planes;
        if (header_.planes == 1 && header_.bitsPerPixel == 8) {
            std::vector<QRgb> table(256);
            // The table follows a marker byte 12 in the last 769 bytes.
            if (data_.size() >= 128 + 769 && data_[data_.size() - 769] == 12) {
                // The size test before this keeps the table from overlapping the 128-byte header.
                auto bytes = data_.subspan(data_.size() - 768);
                for (std::size_t i = 0; i < 256; ++i) {
                    table[i] = qRgb(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
                }
            } else {
                for (int i = 0; i < 256; ++i) {
                    table[static_cast<std::size_t>(i)] = qRgb(i, i, i);
                }
            }
            return table;
        }
        if (bits == 1) {
            // Two-colour pictures are black and white whatever the header's table says.
            return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        }
        if (bits == 4) {
            return {header_.headerColours.begin(), header_.headerColours.end()};
        }
        return {};
    }

    std::span<const std::uint8_t> data_;
    PcxHeader header_;
    DecodeLimits limits_;
};

bool SniffPcx(std::span<const std::uint8_t> data) {
    // The size is tested first so that the two bytes can be indexed. This is only a quick look;
    // ReadHeader does the full check on opening.
    return data.size() > 128 && data[0] == 10 && data[1] <= 5;
}

std::unique_ptr<ImageDecoder> OpenPcx(std::span<const std::uint8_t> data,
                                      const DecodeLimits& limits) {
    auto header = ReadHeader(data);
    // Checking the limits here refuses an oversized picture before any pixels are allocated.
    if (!header || !FitsLimits(header->width, header->height, limits)) {
        return nullptr;
    }
    return std::make_unique<PcxDecoder>(data, *header, limits);
}

// A namespace-scope object, so its constructor runs during static initialisation, without a call
// from this code.
const DecoderRegistration kRegistration({ImageFormat::Pcx, "pcx", OpenPcx, SniffPcx});

} // namespace
} // namespace quarvel::imaging
