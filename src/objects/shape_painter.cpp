#include "objects/shape_painter.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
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

// The part of the painter's surface that can show anything, in its logical
// coordinates (only translations are ever in use here).
QRect VisibleArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    QRect area =
        painter.transform().inverted().mapRect(QRect(0, 0, device->width(), device->height()));
    if (painter.hasClipping()) {
        area &= painter.clipBoundingRect().toAlignedRect();
    }
    return area;
}

// Tells whether the dash pattern is on at `offset` pixels along the line.
class DashPhase {
public:
    explicit DashPhase(PenStyle style) : dashes_(DashRuns(style)) {
        for (int i = 0; i < dashes_.count; ++i) {
            period_ += dashes_.runs[i];
        }
    }
    bool on(std::int64_t offset) const {
        if (period_ == 0) {
            return true;
        }
        std::int64_t within = offset % period_;
        for (int i = 0; i < dashes_.count; ++i) {
            if (within < dashes_.runs[i]) {
                return i % 2 == 0;
            }
            within -= dashes_.runs[i];
        }
        return false;
    }

private:
    DashPattern dashes_;
    std::int64_t period_ = 0;
};

// One straight run of the outline: `length` pixels from (x, y) in steps of
// (dx, dy), the first of them `offset` pixels along the perimeter. Only the
// pixels inside `visible` are visited, so huge objects cost what they show.
void PlotRun(QPainter& painter, const QRect& visible, const DashPhase& phase, QColor color,
             std::int64_t x, std::int64_t y, int dx, int dy, std::int64_t length,
             std::int64_t offset) {
    if (length <= 0) {
        return;
    }
    // The range of steps k with (x + k dx, y + k dy) inside `visible`.
    std::int64_t first = 0, last = length - 1;
    auto limit = [&](std::int64_t start, int step, std::int64_t low, std::int64_t high) {
        if (step == 0) {
            if (start < low || start > high) {
                first = 1;
                last = 0;
            }
            return;
        }
        std::int64_t a = (low - start) * step, b = (high - start) * step;
        if (a > b) {
            std::swap(a, b);
        }
        first = std::max(first, a);
        last = std::min(last, b);
    };
    limit(x, dx, visible.left(), visible.right());
    limit(y, dy, visible.top(), visible.bottom());
    for (std::int64_t k = first; k <= last; ++k) {
        if (phase.on(offset + k)) {
            painter.fillRect(QRect(int(x + k * dx), int(y + k * dy), 1, 1), color);
        }
    }
}

// The outermost ring of [l, r) x [t, b), clockwise from the top-left pixel,
// with the dash pattern continuing round the corners.
void PlotOutline(QPainter& painter, int l, int t, int r, int b, QColor color, PenStyle style) {
    if (r <= l || b <= t) {
        return;
    }
    const QRect visible = VisibleArea(painter);
    const DashPhase phase(style);
    const std::int64_t w = std::int64_t{r} - l, h = std::int64_t{b} - t;
    painter.save();
    painter.setPen(Qt::NoPen);
    PlotRun(painter, visible, phase, color, l, t, 1, 0, w, 0);             // top, left to right
    PlotRun(painter, visible, phase, color, r - 1, t + 1, 0, 1, h - 1, w); // right, downwards
    if (h > 1) {
        PlotRun(painter, visible, phase, color, r - 2, b - 1, -1, 0, w - 1, w + h - 1); // bottom
    }
    if (w > 1) {
        PlotRun(painter, visible, phase, color, l, b - 2, 0, -1, h - 2, 2 * w + h - 2); // left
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

// Distance along a closed convex outline, looked up by the angle under which
// a point is seen from the shape's centre.
class PerimeterByAngle {
public:
    PerimeterByAngle(const QPainterPath& outline, QPointF centre) : centre_(centre) {
        constexpr int kSamples = 720;
        const double length = outline.length();
        samples_.reserve(kSamples);
        for (int i = 0; i < kSamples; ++i) {
            const double part = static_cast<double>(i) / kSamples;
            samples_.push_back({angleOf(outline.pointAtPercent(part)), part * length});
        }
        std::sort(samples_.begin(), samples_.end(),
                  [](const Sample& a, const Sample& b) { return a.angle < b.angle; });
    }
    std::int64_t at(QPointF p) const {
        const double angle = angleOf(p);
        auto next = std::lower_bound(samples_.begin(), samples_.end(), angle,
                                     [](const Sample& s, double a) { return s.angle < a; });
        if (next == samples_.end()) {
            next = samples_.begin(); // wraps past the last sample
        }
        const auto before = next == samples_.begin() ? samples_.end() - 1 : next - 1;
        const double toNext = std::remainder(next->angle - angle, 2 * M_PI);
        const double toBefore = std::remainder(angle - before->angle, 2 * M_PI);
        const Sample& nearest = std::abs(toNext) < std::abs(toBefore) ? *next : *before;
        return static_cast<std::int64_t>(nearest.distance);
    }

private:
    struct Sample {
        double angle;
        double distance;
    };
    double angleOf(QPointF p) const { return std::atan2(p.y() - centre_.y(), p.x() - centre_.x()); }

    QPointF centre_;
    std::vector<Sample> samples_;
};

// A one-pixel dashed outline of a curved shape: the band's pixels, each on
// or off by how far along the outline it lies; the gaps show what is
// beneath. Only the pixels that can show are visited.
void PlotCurvedDashes(QPainter& painter, const QPainterPath& band, const QPainterPath& outline,
                      QPointF centre, QColor color, PenStyle style) {
    const QRect area = band.boundingRect().toAlignedRect() & VisibleArea(painter);
    if (area.isEmpty()) {
        return;
    }
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing, false);
        maskPainter.translate(-area.topLeft());
        maskPainter.fillPath(band, Qt::black);
    }
    const PerimeterByAngle perimeter(outline, centre);
    const DashPhase phase(style);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            if (qAlpha(row[x]) == 0) {
                continue;
            }
            const QPoint pixel(area.left() + x, area.top() + y);
            if (phase.on(perimeter.at(QPointF(pixel) + QPointF(0.5, 0.5)))) {
                painter.fillRect(QRect(pixel, QSize(1, 1)), color);
            }
        }
    }
    painter.restore();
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
    const QPainterPath outline = makePath(l, t, r, b);
    QPainterPath band = outline.subtracted(makePath(l + w, t + w, r - w, b - w));
    if (pen.kind == Pen::Kind::Styled && DashRuns(pen.style).count > 0) {
        PlotCurvedDashes(painter, band, outline, QPointF((l + r) / 2.0, (t + b) / 2.0), pen.color,
                         pen.style);
        return;
    }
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
        PlotOutline(painter, l, t, r, b, pen.color, pen.style);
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
        // Bresenham from p1, the end pixel excluded; pixels outside the
        // visible area are stepped over, not drawn.
        const QRect visible = VisibleArea(painter);
        const DashPhase phase(style);
        painter.setPen(Qt::NoPen);
        std::int64_t x = p1.x(), y = p1.y();
        const std::int64_t dx = std::abs(std::int64_t{p2.x()} - x);
        const std::int64_t dy = -std::abs(std::int64_t{p2.y()} - y);
        const int sx = x < p2.x() ? 1 : -1, sy = y < p2.y() ? 1 : -1;
        std::int64_t error = dx + dy;
        for (std::int64_t step = 0; x != p2.x() || y != p2.y(); ++step) {
            if (visible.contains(int(x), int(y)) && phase.on(step)) {
                painter.fillRect(QRect(int(x), int(y), 1, 1), color);
            }
            const std::int64_t e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y += sy;
            }
        }
    } else {
        // Wide lines are solid, with round ends.
        QPen qpen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(qpen);
        painter.drawLine(p1, p2);
    }
    painter.restore();
}

} // namespace quarvel::objects
