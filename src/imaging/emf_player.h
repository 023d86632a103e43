#pragma once
// Enhanced metafiles: the header, and playback of the common records —
// mapping modes, window and viewport, world transforms, pens (also
// extended ones), brushes, fonts, lines, polylines and polygons (32- and
// 16-bit points), Bézier curves, rectangles, ellipses, arcs, pies, chords,
// paths, text (ANSI and Unicode), stretched DIBs, pattern fills, clipping
// rectangles and the save stack.
//
// Not played: regions, palettes, clip paths, gradient fills, alpha and
// transparent blits (drawn as plain blits where they carry a bitmap), and
// embedded EMF+ comments.

#include <QRect>
#include <QRectF>
#include <QSize>
#include <cstdint>
#include <optional>
#include <span>

class QPainter;

namespace quarvel::imaging {

// A rectangle as the file stores it (edges, possibly extreme values).
struct EmfRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return static_cast<double>(right) - left; }
    double height() const { return static_cast<double>(bottom) - top; }
};

struct EmfHeader {
    EmfRect bounds;          // device pixels of the reference device
    EmfRect frame;           // hundredths of a millimetre, inclusive
    QSize devicePixels;      // the reference device's size in pixels
    QSize deviceMillimetres; // and in millimetres
    std::size_t headerSize = 0;
};

std::optional<EmfHeader> ReadEmfHeader(std::span<const std::uint8_t> data);

// Plays the records into `target`; returns whether anything was drawn.
bool PlayEmf(std::span<const std::uint8_t> data, QPainter& painter, const QRectF& target);

} // namespace quarvel::imaging
