#pragma once
// PackBits run-length decoding (TIFF compression 32773).

#include <cstdint>
#include <span>

namespace quarvel::imaging {

// Fills `out` completely from `data`; false when the data ends first.
// Bytes left after `out` is full are ignored, as a strip may be padded.
bool DecodePackBits(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

} // namespace quarvel::imaging
