#pragma once
// Windows and OS/2 bitmaps. The DIB part (info header, colour table, pixels)
// is shared with the icon decoder, whose entries are DIBs without a file header.

#include "imaging/image_decoder.h"
#include "platform/byte_reader.h"

#include <QRgb>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quarvel::imaging {

struct DibHeader {
    BitmapHeaderKind kind = BitmapHeaderKind::Windows;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // always positive here; see topDown
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;         // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha (bit fields)
    int dpiX = 96;
    int dpiY = 96;
    std::vector<QRgb> palette;
    std::size_t endOfColourTable = 0; // offset, from the header's start, after the colour table
};

// Reads the info header, bit-field masks and colour table at the start of
// `dib`. `heightIsDoubled`: icon entries store colour and mask heights summed.
std::optional<DibHeader> ReadDibHeader(std::span<const std::uint8_t> dib, bool heightIsDoubled,
                                       const DecodeLimits& limits);

// Decodes the pixels of `header` from `pixels`: a Mono image for 1 bit per
// pixel, RGB888 for the rest. `alpha` receives the alpha of 32-bit pixels
// when asked for (null image if all are zero).
std::optional<QImage> DecodeDibPixels(const DibHeader& header, std::span<const std::uint8_t> pixels,
                                      const DecodeLimits& limits, QImage* alpha = nullptr);

// The bytes one row of `header` occupies (rows are padded to 4 bytes).
std::int64_t DibStride(const DibHeader& header);

} // namespace quarvel::imaging
