/*
 * Supplies the fixed colour tables for palette displays and picks one by colour count. Each table
 * is built once, on first use, and handed out by reference, while RuntimePalette returns a copy
 * the caller may change.
 */
#include "imaging/runtime_palette.h"

#include <algorithm>

namespace quarvel::imaging {

int DisplayColourCount(int bitsPerPixel, int planes) {
    const int bits = bitsPerPixel * planes;
    // The product counts, so 1 bit in 4 planes gives 16 colours just as 4 bits in one plane do.
    // Zero, negative and larger products take the last value, which also keeps the shift in range.
    return bits >= 1 && bits <= 8 ? 1 << bits : 16777216;
}

const std::array<QRgb, 16>& SixteenColourTable() {
    static const std::array<QRgb, 16> table = {
        qRgb(0, 0, 0),       qRgb(0, 0, 191),   qRgb(0, 191, 0),   qRgb(0, 191, 191),
        qRgb(191, 0, 0),     qRgb(191, 0, 191), qRgb(191, 191, 0), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
        qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
    };
    return table;
}

const PaletteTable& FullColourTable() {
    static const PaletteTable table = [] {
        PaletteTable t{};
        const QRgb first[10] = {
            qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(192, 220, 192), qRgb(166, 202, 240),
        };
        const QRgb last[10] = {
            qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),
            qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
            qRgb(0, 255, 255),   qRgb(255, 255, 255),
        };
        // Runs through all four groups: 10 + 216 + 20 + 10 = 256. Changing one group's size alone
        // would overrun the table or leave entries unset.
        std::size_t i = 0;
        for (QRgb c : first) {
            t[i++] = c;
        }
        // Six levels per channel, as a browser-safe cube, then 20 greys that
        // fall between the cube's own greys (255 × n / 21).
        for (int r = 0; r < 6; ++r) {
            for (int g = 0; g < 6; ++g) {
                for (int b = 0; b < 6; ++b) {
                    // Blue varies fastest, so a cube colour sits at 10 + 36r + 6g + b; pure red
                    // (5, 0, 0) is entry 190.
                    t[i++] = qRgb(r * 51, g * 51, b * 51);
                }
            }
        }
        for (int n = 1; n <= 20; ++n) {
            // Adding 10 before dividing by 21 rounds to nearest: n = 1 gives 12, n = 20 gives 243.
            const int v = (255 * n + 10) / 21;
            t[i++] = qRgb(v, v, v);
        }
        for (QRgb c : last) {
            t[i++] = c;
        }
        return t;
    }();
    return table;
}

PaletteTable RuntimePalette(int colourCount) {
    if (colourCount == 16) {
        PaletteTable t{};
        // qRgb sets alpha to 255, so the unused entries are opaque black; the zeros from t{} would
        // be transparent.
        t.fill(qRgb(0, 0, 0));
        const auto& sixteen = SixteenColourTable();
        std::copy(sixteen.begin(), sixteen.end(), t.begin());
        return t;
    }
    return FullColourTable();
}

} // namespace quarvel::imaging
