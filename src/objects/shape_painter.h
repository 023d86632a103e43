#pragma once
// Drawing primitives with the edge rules publications were drawn with:
// rectangles cover [left, right) x [top, bottom); a rectangle drawn without a
// pen fills one pixel less to the right and bottom; a one-pixel pen draws on
// the outermost pixels and may be dashed; a wider pen stays inside the
// rectangle. Everything is drawn without antialiasing.

#include "objects/fill_patterns.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace quarvel::objects {

// `TQuarvelPenStyle`, stored as a byte 0 to 7.
enum class PenStyle : std::uint8_t {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Raised = 5,
    Sunken = 6,
    Clear = 7,
};

struct Fill {
    enum class Kind { None, Solid, Pattern } kind = Kind::None;
    QColor color;
    PatternRows rows{};
    bool transparent = false; // pattern: white pixels are not painted
    // Where the object sits on its page; patterns repeat from the page's
    // corner so neighbouring objects line up.
    QPoint pageOffset;

    static Fill none() { return {}; }
    static Fill solid(QColor c) { return {Kind::Solid, c, {}, false, {}}; }
    static Fill pattern(QColor c, const PatternRows& rows, bool transparent, QPoint pageOffset) {
        return {Kind::Pattern, c, rows, transparent, pageOffset};
    }
};

struct Pen {
    enum class Kind { Clear, Styled, InsideFrame } kind = Kind::Clear;
    QColor color;
    int width = 1;                    // InsideFrame only; Styled is one pixel
    PenStyle style = PenStyle::Solid; // Styled: Solid, Dash, Dot, DashDot, DashDotDot

    static Pen clear() { return {}; }
    static Pen styled(QColor c, PenStyle s) { return {Kind::Styled, c, 1, s}; }
    static Pen insideFrame(QColor c, int w) { return {Kind::InsideFrame, c, w, PenStyle::Solid}; }
};

// Fills the pixels of `area` (no pen rules applied).
void FillPixels(QPainter& painter, const QRect& area, const Fill& fill);

// The rectangle call: (left, top, right, bottom) with the given pen and fill.
void DrawRectangle(QPainter& painter, int left, int top, int right, int bottom, const Pen& pen,
                   const Fill& fill);

// A three-dimensional frame `width` pixels wide inside `bounds`: each ring
// draws its left column and top row in `topLeft` and its right column and
// bottom row in `bottomRight` (the bottom-left and top-right corner pixels
// take `bottomRight`).
void DrawFrame3D(QPainter& painter, QRect bounds, QColor topLeft, QColor bottomRight, int width);

// Ellipse and rounded rectangle in (left, top, right, bottom), the corner
// ellipses `corner` by `corner` pixels.
void DrawEllipse(QPainter& painter, int left, int top, int right, int bottom, const Pen& pen,
                 const Fill& fill);
void DrawRoundRect(QPainter& painter, int left, int top, int right, int bottom, int corner,
                   const Pen& pen, const Fill& fill);

// A line from p1 to p2 (the end pixel excluded, as the line call does).
void DrawLine(QPainter& painter, QPoint p1, QPoint p2, QColor color, int width, PenStyle style);

// The on/off run lengths of the dashed one-pixel styles; empty for solid.
struct DashPattern {
    const int* runs = nullptr;
    int count = 0;
};
DashPattern DashRuns(PenStyle style);

} // namespace quarvel::objects
