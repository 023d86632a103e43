#pragma once
// TIFF decoding (format code 1), from the TIFF 6.0 description.
//
// Reads: byte order "II" and "MM"; any directory of the chain (the image
// index); strips with chunky or planar samples; compression none, CCITT
// modified Huffman (2), CCITT Group 3 one- and two-dimensional (3),
// CCITT Group 4 (4), LZW (5, also the old bit order) and PackBits (32773);
// horizontal-difference prediction; fill order 2; photometric white-is-zero,
// black-is-zero, RGB, palette and CMYK (ink set 1); 1, 2, 4, 8 and 16 bits
// per sample. Bilevel one-sample images give a 1-bit picture, all others 24
// bits; extra samples (alpha) are ignored.
// Not read: tiles (such a file is unreadable), JPEG, deflate and other
// compressions, YCbCr, CIE Lab, floating-point samples, BigTIFF.

#include "imaging/image_decoder.h"

#include <cstdint>
#include <memory>
#include <span>

namespace quarvel::imaging {

// The TIFF decoder over a whole file (also reachable through OpenDecoder).
std::unique_ptr<ImageDecoder> OpenTiffDecoder(std::span<const std::uint8_t> data,
                                              const DecodeLimits& limits = {});

} // namespace quarvel::imaging
