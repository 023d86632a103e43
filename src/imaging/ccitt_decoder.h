#pragma once
// Fax decoding for bilevel TIFF strips: modified Huffman (each row on a byte
// boundary, no end-of-line codes), Group 3 one- and two-dimensional (rows
// led by end-of-line codes, optional fill bits, a tag bit choosing the coding
// of the next row) and Group 4 (two-dimensional against an all-white first
// reference row, no end-of-line codes).
//
// Not read: the uncompressed-mode extension; a row that uses it fails.
// Output rows are packed most significant bit first, 1 = black run, which the
// photometric interpretation of the picture then turns into colours.

#include <cstdint>
#include <span>

namespace quarvel::imaging {

enum class FaxCoding {
    ModifiedHuffman, // compression 2
    Group3,          // compression 3; two-dimensional when `twoDimensional`
    Group4,          // compression 4
};

struct FaxParameters {
    FaxCoding coding = FaxCoding::Group4;
    bool twoDimensional = false; // Group 3 only: bit 0 of the T4 options
    int width = 0;
};

// Decodes `rows` rows of `width` pixels into `out` (rows `stride` bytes
// apart, the last one may end after its own bytes; zeroed by the caller). Returns false when the
// data ends early or holds a code that is not valid at that point.
bool DecodeFax(std::span<const std::uint8_t> data, const FaxParameters& parameters, int rows,
               std::span<std::uint8_t> out, std::size_t stride);

} // namespace quarvel::imaging
