#pragma once
// Device-independent bitmaps inside metafile records: the header (with its
// colour table) and the pixel bits, decoded by our bitmap decoder.

#include <QImage>
#include <cstdint>
#include <span>

namespace quarvel::imaging {

// `info` starts with the bitmap header; `bits` are the pixels. A null image
// when they cannot be decoded.
QImage DecodeMetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

// A packed DIB (header, colours and bits in one run of bytes).
QImage DecodePackedDib(std::span<const std::uint8_t> packed);

} // namespace quarvel::imaging
