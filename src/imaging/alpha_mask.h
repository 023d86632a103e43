#pragma once
// The run-length form of an alpha channel used by the alpha blend.
//
// Per row, runs of pixels with equal level (alpha value >> 3, 0 to 31), each
// one 16-bit word: level in the high byte, run length 1..255 in the low
// byte. Runs of level 0 at the end of a row are dropped; a row left empty
// keeps one run of level 0 and length 1. A zero word ends each row, a second
// zero word ends the mask. A mask of 65,536 bytes or more is not built (and
// the picture is then not drawn at all).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quarvel::imaging {

constexpr std::size_t kAlphaMaskLimitBytes = 65536;

// `alpha`: `height` rows of `width` 8-bit values, `stride` bytes apart.
std::optional<std::vector<std::uint16_t>> BuildAlphaMask(std::span<const std::uint8_t> alpha,
                                                         int width, int height, std::size_t stride);

} // namespace quarvel::imaging
