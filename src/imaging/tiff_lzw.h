#pragma once
// LZW decoding of TIFF strips (compression 5): 9- to 12-bit codes, clear
// code 256, end code 257. Current files pack codes most significant bit first
// and widen the code one entry early; files from before that rule was fixed
// pack them least significant bit first and widen on time. Both are read; the
// old form is told by its first byte 0 followed by a byte with bit 0 set.

#include <cstdint>
#include <span>

namespace quarvel::imaging {

// Fills `out` completely; false when the codes end first or are invalid.
bool DecodeTiffLzw(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

} // namespace quarvel::imaging
