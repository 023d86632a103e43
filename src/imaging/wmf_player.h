#pragma once
// Windows metafiles with the placeable header (key $9AC6CDD7): the header,
// and playback of the records that drawing programs of that era write —
// window origin and extent, pens, brushes, fonts, lines, polygons,
// rectangles, ellipses, arcs, pies, chords, text, stretched DIBs, pattern
// fills, clipping rectangles and the save stack.
//
// Not played: regions (FillRegion and friends), palettes (realised on true
// colour displays as nothing), escapes and device-dependent bitmaps.
// Without the placeable header a metafile has no size and is not read.

#include <QRect>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <span>

class QPainter;

namespace quarvel::imaging {

struct WmfHeader {
    QRect bounds;         // the picture's frame in logical units
    int unitsPerInch = 0; // logical units per inch
    std::size_t firstRecord = 0;
};

std::optional<WmfHeader> ReadWmfHeader(std::span<const std::uint8_t> data);

// Plays the records into `target`; returns whether anything was drawn.
bool PlayWmf(std::span<const std::uint8_t> data, QPainter& painter, const QRectF& target);

} // namespace quarvel::imaging
