#include "objects/shape_painter.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <vector>

namespace quarvel::objects {
namespace {

constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

QImage PatternTile(const Fill& fill) {
    QImage tile(8, 8, QImage::Format_ARGB32);
    const QRgb ink = fill.color.rgb();
    const QRgb paper = fill.transparent ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            tile.setPixel(x, y, PatternIsWhiteAt(fill.rows, x, y) ? paper : ink);
        }
    }
    return tile;
}

QBrush BrushFor(const Fill& fill) {
    if (fill.kind == Fill::Kind::Solid) {
        return QBrush(fill.color);
    }
    return QBrush(PatternTile(fill));
}

// Paints a shape path with the fill, patterns aligned to the page.
void FillPath(QPainter& painter, const QPainterPath& path, const Fill& fill) {
    if (fill.kind == Fill::Kind::None) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrushOrigin(-fill.pageOffset);
    painter.fillPath(path, BrushFor(fill));
    painter.restore();
}

// The outermost ring of [l, r) x [t, b), clockwise from the top-left pixel.
std::vector<QPoint> Perimeter(int l, int t, int r, int b) {
    std::vector<QPoint> points;
    if (r <= l || b <= t) {
        return points;
    }
    for (int x = l; x < r; ++x) {
        points.emplace_back(x, t);
    }
    for (int y = t + 1; y < b; ++y) {
        points.emplace_back(r - 1, y);
    }
    if (b - 1 > t) {
        for (int x = r - 2; x >= l; --x) {
            points.emplace_back(x, b - 1);
        }
    }
    if (r - 1 > l) {
        for (int y = b - 2; y > t; --y) {
            points.emplace_back(l, y);
        }
    }
    return points;
}

// Plots the points that the dash pattern leaves on, continuing the pattern
// from point to point.
void PlotDashed(QPainter& painter, const std::vector<QPoint>& points, QColor color,
                PenStyle style) {
    const DashPattern dashes = DashRuns(style);
    painter.save();
    painter.setPen(Qt::NoPen);
    int run = 0;
    int left = dashes.count > 0 ? dashes.runs[0] : 0;
    for (const QPoint& p : points) {
        const bool on = dashes.count == 0 || (run % 2) == 0;
        if (on) {
            painter.fillRect(QRect(p, QSize(1, 1)), color);
        }
        if (dashes.count > 0 && --left == 0) {
            run = (run + 1) % dashes.count;
            left = dashes.runs[run];
        }
    }
    painter.restore();
}

void FillRing(QPainter& painter, QRect outer, int width, QColor color) {
    for (int i = 0; i < width && outer.width() > 0 && outer.height() > 0; ++i) {
        const int l = outer.left(), t = outer.top();
        const int r = l + outer.width(), b = t + outer.height();
        painter.fillRect(QRect(l, t, r - l, 1), color);
        painter.fillRect(QRect(l, b - 1, r - l, 1), color);
        painter.fillRect(QRect(l, t, 1, b - t), color);
        painter.fillRect(QRect(r - 1, t, 1, b - t), color);
        outer.adjust(1, 1, -1, -1);
    }
}

QPainterPath EllipsePath(double l, double t, double r, double b) {
    QPainterPath path;
    path.addEllipse(QRectF(l, t, r - l, b - t));
    return path;
}

QPainterPath RoundPath(double l, double t, double r, double b, double corner) {
    QPainterPath path;
    path.addRoundedRect(QRectF(l, t, r - l, b - t), corner / 2, corner / 2);
    return path;
}

// Shared by ellipse and rounded rectangle: the fill, then the outline as a
// band between the outer shape and the shape shrunk by the pen width.
template <typename MakePath>
void DrawCurvedShape(QPainter& painter, int l, int t, int r, int b, const Pen& pen,
                     const Fill& fill, MakePath makePath) {
    if (pen.kind == Pen::Kind::Clear) {
        // Without a pen the shape is one pixel smaller to the right and bottom.
        FillPath(painter, makePath(l, t, r - 1, b - 1), fill);
        return;
    }
    const int w = std::max(1, pen.width);
    FillPath(painter, makePath(l + w, t + w, r - w, b - w), fill);
    QPainterPath band = makePath(l, t, r, b).subtracted(makePath(l + w, t + w, r - w, b - w));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(band, pen.color);
    painter.restore();
}

} // namespace

DashPattern DashRuns(PenStyle style) {
    switch (style) {
    case PenStyle::Dash:
        return {kDash, 2};
    case PenStyle::Dot:
        return {kDot, 2};
    case PenStyle::DashDot:
        return {kDashDot, 4};
    case PenStyle::DashDotDot:
        return {kDashDotDot, 6};
    default:
        return {};
    }
}

void FillPixels(QPainter& painter, const QRect& area, const Fill& fill) {
    if (fill.kind == Fill::Kind::None || area.isEmpty()) {
        return;
    }
    painter.save();
    painter.setBrushOrigin(-fill.pageOffset);
    painter.fillRect(area, BrushFor(fill));
    painter.restore();
}

void DrawRectangle(QPainter& painter, int l, int t, int r, int b, const Pen& pen,
                   const Fill& fill) {
    switch (pen.kind) {
    case Pen::Kind::Clear:
        FillPixels(painter, QRect(l, t, r - 1 - l, b - 1 - t), fill);
        return;
    case Pen::Kind::Styled:
        FillPixels(painter, QRect(l + 1, t + 1, r - l - 2, b - t - 2), fill);
        PlotDashed(painter, Perimeter(l, t, r, b), pen.color, pen.style);
        return;
    case Pen::Kind::InsideFrame: {
        const int w = std::max(1, pen.width);
        FillPixels(painter, QRect(l + w, t + w, r - l - 2 * w, b - t - 2 * w), fill);
        FillRing(painter, QRect(l, t, r - l, b - t), w, pen.color);
        return;
    }
    }
}

void DrawFrame3D(QPainter& painter, QRect bounds, QColor topLeft, QColor bottomRight, int width) {
    // Ring by ring, with the last column and row inside the rectangle.
    int l = bounds.left(), t = bounds.top();
    int r = l + bounds.width() - 1, b = t + bounds.height() - 1;
    for (int i = 0; i < width && l <= r && t <= b; ++i) {
        painter.fillRect(QRect(l, t + 1, 1, b - t), topLeft);     // left column below the corner
        painter.fillRect(QRect(l, t, r - l, 1), topLeft);         // top row up to the corner
        painter.fillRect(QRect(r, t, 1, b - t), bottomRight);     // right column
        painter.fillRect(QRect(l, b, r - l + 1, 1), bottomRight); // bottom row
        ++l;
        ++t;
        --r;
        --b;
    }
}

void DrawEllipse(QPainter& painter, int l, int t, int r, int b, const Pen& pen, const Fill& fill) {
    DrawCurvedShape(painter, l, t, r, b, pen, fill,
                    [](double l, double t, double r, double b) { return EllipsePath(l, t, r, b); });
}

void DrawRoundRect(QPainter& painter, int l, int t, int r, int b, int corner, const Pen& pen,
                   const Fill& fill) {
    DrawCurvedShape(
        painter, l, t, r, b, pen, fill,
        [corner](double l, double t, double r, double b) { return RoundPath(l, t, r, b, corner); });
}

void DrawLine(QPainter& painter, QPoint p1, QPoint p2, QColor color, int width, PenStyle style) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (width <= 1) {
        // Bresenham from p1, the end pixel excluded.
        std::vector<QPoint> points;
        int x = p1.x(), y = p1.y();
        const int dx = std::abs(p2.x() - x), dy = -std::abs(p2.y() - y);
        const int sx = x < p2.x() ? 1 : -1, sy = y < p2.y() ? 1 : -1;
        int error = dx + dy;
        while (x != p2.x() || y != p2.y()) {
            points.emplace_back(x, y);
            const int e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
        PlotDashed(painter, points, color, style);
    } else {
        // Wide lines are solid, with round ends.
        QPen qpen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(qpen);
        painter.drawLine(p1, p2);
    }
    painter.restore();
}

} // namespace quarvel::objects
