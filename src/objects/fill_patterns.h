#pragma once
// The 47 fill patterns (numbers 2 to 48): 8 by 8 one-bit bitmaps, one byte
// per row, top row first, the most significant bit leftmost. A set bit is a
// white pixel, a clear bit a black one; black pixels take the fill colour.

#include <array>
#include <cstdint>

namespace quarvel::objects {

inline constexpr int kFirstFillPattern = 2;
inline constexpr int kLastFillPattern = 48;
inline constexpr int kFillSolid = 0;
inline constexpr int kFillNone = 1;

using PatternRows = std::array<std::uint8_t, 8>;

// Rows of pattern n; all zero (solid black) outside 2..48.
PatternRows FillPatternRows(int n);

// True where pattern n is white at page pixel (x, y); the pattern repeats
// every 8 pixels from the page's top-left corner.
inline bool PatternIsWhiteAt(const PatternRows& rows, int x, int y) {
    const std::uint8_t row = rows[static_cast<std::size_t>(y & 7)];
    return ((row >> (7 - (x & 7))) & 1) != 0;
}

} // namespace quarvel::objects
