#pragma once
// The runtime palette: the 256 entries that 8-bit displays draw pictures
// with. On true-colour displays it exists for decoding and the screen-colour
// count only; realising it there does nothing.

#include <QRgb>
#include <array>

namespace quarvel::imaging {

using PaletteTable = std::array<QRgb, 256>;

// 2 to the power of bits per pixel × planes when that is at most 8 bits,
// else 16,777,216.
int DisplayColourCount(int bitsPerPixel, int planes);

// The 16-entry table: black; blue, green, cyan, red, magenta and yellow at
// 191; light grey 192; dark grey 128; the same six at 255; white.
const std::array<QRgb, 16>& SixteenColourTable();

// The 256-entry table: the 20 standard system colours at both ends and, in
// between, a 6 × 6 × 6 colour cube followed by 20 greys.
const PaletteTable& FullColourTable();

// The palette for a display of that many colours: the 16-entry table and
// 240 black entries for 16 colours, the 256-entry table for any other count.
PaletteTable RuntimePalette(int colourCount);

} // namespace quarvel::imaging
