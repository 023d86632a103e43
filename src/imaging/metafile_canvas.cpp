/*
 * Turns metafile drawing calls into QPainter work. The mapping, pen, brush, font, clip and current
 * position live in state_, which save() and restore() stack. Shapes are built in logical units;
 * while a path is open they are added to path_, otherwise draw() sets the transform and clip from
 * state_ and then fills and strokes. Clips are kept in target pixels, so a later change of mapping
 * does not move them. endPath() hands the open path to lastPath_, which one fill, stroke or clip
 * call then uses up.
 */
#include "imaging/metafile_canvas.h"

#include "imaging/metafile_records.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarvel::imaging {
namespace {

constexpr std::size_t kMaxObjects = 65535; // a handle count a metafile can name

// Millimetres per logical unit of the fixed mapping modes (their y axis
// grows upwards); 0 for the others.
double MillimetresPerUnit(int mode) {
    switch (mode) {
    case kMapLoMetric:
        return 0.1;
    case kMapHiMetric:
        return 0.01;
    case kMapLoEnglish:
        return 0.254;
    case kMapHiEnglish:
        return 0.0254;
    case kMapTwips:
        return 25.4 / 1440;
    default:
        return 0;
    }
}

// A zero divisor gives 1, no scaling, which keeps infinities out of the mapping.
double SafeRatio(double a, double b) {
    return b == 0 ? 1 : a / b;
}

QPainter::CompositionMode RasterMode(std::uint32_t rop) {
    switch (rop) {
    case kRopSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case kRopSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case kRopSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case kRopNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Strokes whose outline would span millions of target pixels (a mapping
// gone wild in a broken file) are left out: flattening them costs memory
// without limit. Over-wide pens are narrowed to what still covers the
// picture.
bool StrokeFits(const QPainterPath& path, QPen& pen, const QTransform& transform) {
    constexpr double kMaxExtent = 1 << 20;
    constexpr double kMaxPenPixels = 1 << 13;
    // (m11, m12) and (m21, m22) are where one logical unit along x and along y ends up, so their
    // lengths are the two stretch factors in target pixels.
    const double scale = std::max(std::hypot(transform.m11(), transform.m12()),
                                  std::hypot(transform.m21(), transform.m22()));
    // A pen of width 100 at scale 200 would be 20,000 pixels wide; it is cut to 8192 / 200 = 40.96
    // units.
    if (!pen.isCosmetic() && pen.widthF() * scale > kMaxPenPixels) {
        pen.setWidthF(kMaxPenPixels / scale);
    }
    // Under a mapping that stretches one axis thousands of times more than
    // the other, a wide pen's joins and caps flatten into curves of millions
    // of points; such a pen is drawn in target pixels instead.
    const double thinScale = std::min(std::hypot(transform.m11(), transform.m12()),
                                      std::hypot(transform.m21(), transform.m22()));
    // The width may already be narrowed here. With scales 2000 and 1, a pen of 10 units was first
    // cut to 4.096 and now becomes a cosmetic pen of 4.096 target pixels.
    if (!pen.isCosmetic() && scale > 1000 * thinScale) {
        pen.setWidthF(std::clamp(pen.widthF() * thinScale, 1.0, kMaxPenPixels));
        pen.setCosmetic(true);
    }
    const double grow = pen.isCosmetic() ? 0 : pen.widthF();
    // The control points enclose the curves and are cheap to bound. The box grows by the pen width
    // before mapping, and a result that is infinite or not a number is refused along with one that
    // is too large.
    const QRectF extent =
        transform.mapRect(path.controlPointRect().adjusted(-grow, -grow, grow, grow));
    return std::isfinite(extent.width() + extent.height()) && extent.width() < kMaxExtent &&
           extent.height() < kMaxExtent;
}

} // namespace

// Red is in the low byte and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColourFromRef(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The painter is borrowed and must outlive this object; its state is saved here and put back by
// the destructor.
MetafileCanvas::MetafileCanvas(QPainter& painter, const QTransform& deviceToTarget,
                               QPointF pixelsPerMillimetre)
    : painter_(painter), deviceToTarget_(deviceToTarget),
      pixelsPerMillimetre_(pixelsPerMillimetre) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

MetafileCanvas::~MetafileCanvas() {
    painter_.restore();
}

void MetafileCanvas::setMapMode(int mode) {
    // The check relies on the mode constants being consecutive; a mode outside the range leaves
    // the current one in force.
    if (mode >= kMapText && mode <= kMapAnisotropic) {
        state_.mapMode = mode;
    }
}
void MetafileCanvas::setWindowOrg(QPointF origin) {
    state_.windowOrg = origin;
}
void MetafileCanvas::setWindowExt(QSizeF extent) {
    // A zero extent would flatten or break the mapping, so the previous extent stays.
    if (extent.width() != 0 && extent.height() != 0) {
        state_.windowExt = extent;
    }
}
void MetafileCanvas::setViewportOrg(QPointF origin) {
    state_.viewportOrg = origin;
}
void MetafileCanvas::setViewportExt(QSizeF extent) {
    if (extent.width() != 0 && extent.height() != 0) {
        state_.viewportExt = extent;
    }
}

// An extent of 1000 scaled by 3 / 2 becomes 1500. The result passes through setWindowExt(), so a
// zero numerator is refused there.
void MetafileCanvas::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0) {
        setWindowExt(QSizeF(state_.windowExt.width() * xNum / xDenom,
                            state_.windowExt.height() * yNum / yDenom));
    }
}

void MetafileCanvas::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom != 0 && yDenom != 0) {
        setViewportExt(QSizeF(state_.viewportExt.width() * xNum / xDenom,
                              state_.viewportExt.height() * yNum / yDenom));
    }
}

void MetafileCanvas::setWorldTransform(const QTransform& transform) {
    // Clipping, pattern brushes and text all invert the full transform, so a world transform
    // without an inverse is ignored and the last usable one stays.
    if (transform.isInvertible()) {
        state_.world = transform;
    }
}

void MetafileCanvas::modifyWorldTransform(const QTransform& transform, int mode) {
    switch (mode) {
    case kWorldIdentity:
        state_.world = QTransform();
        break;
    case kWorldLeftMultiply:
        // Qt multiplies row vectors, so the left factor acts first: here the new transform is
        // applied before the existing world transform, in the next case after it.
        setWorldTransform(transform * state_.world);
        break;
    case kWorldRightMultiply:
        setWorldTransform(state_.world * transform);
        break;
    case kWorldSet:
        setWorldTransform(transform);
        break;
    default:
        break;
    }
}

// Chains world transform, page mapping and device-to-target transform, in that order. It is worked
// out from state_ on each call, so setters need not refresh anything.
QTransform MetafileCanvas::logicalToTarget() const {
    double sx = 1;
    double sy = 1;
    const int mode = state_.mapMode;
    if (mode == kMapIsotropic || mode == kMapAnisotropic) {
        sx = SafeRatio(state_.viewportExt.width(), state_.windowExt.width());
        sy = SafeRatio(state_.viewportExt.height(), state_.windowExt.height());
        if (mode == kMapIsotropic) {
            // Both axes take the smaller factor but keep their own direction: 2 and -0.5 become
            // 0.5 and -0.5.
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
    } else if (mode != kMapText) {
        const double mm = MillimetresPerUnit(mode);
        // At 4 pixels per millimetre kMapLoMetric gives 0.4 and -0.4, so y = 100 lies 40 pixels
        // above the origin.
        sx = mm * pixelsPerMillimetre_.x();
        sy = -mm * pixelsPerMillimetre_.y();
    }
    // The offset makes the window origin land on the viewport origin. With scale 0.5, window
    // origin 100 and viewport origin 20 it is 20 - 50 = -30, and x = 100 maps to 50 - 30 = 20.
    QTransform mapping(sx, 0, 0, sy, state_.viewportOrg.x() - state_.windowOrg.x() * sx,
                       state_.viewportOrg.y() - state_.windowOrg.y() * sy);
    return state_.world * mapping * deviceToTarget_;
}

// Brings the painter in line with state_. It has to run before each drawing step, since setPixel()
// and text() leave another transform or clip on the painter.
void MetafileCanvas::applyTransform() {
    painter_.setTransform(logicalToTarget());
    if (state_.clip) {
        // QPainter reads a clip path through its current transform, so the stored target-pixel
        // clip is mapped back to logical units after that transform is set.
        painter_.setClipPath(logicalToTarget().inverted().map(*state_.clip));
    } else {
        painter_.setClipping(false);
    }
}

QPen MetafileCanvas::currentPen() const {
    const LogPen& p = state_.pen;
    if ((p.style & kPenStyleMask) == kPenNull) {
        return Qt::NoPen;
    }
    QPen pen(ColourFromRef(p.colour));
    switch (p.style & kPenStyleMask) {
    case kPenDash:
        pen.setStyle(Qt::DashLine);
        break;
    case kPenDot:
        pen.setStyle(Qt::DotLine);
        break;
    case kPenDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case kPenDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    // Widths of 1 or less, zero and negative ones included, give a one-pixel line under any
    // mapping; wider pens scale with the picture.
    if (p.width <= 1) {
        pen.setCosmetic(true);
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidthF(p.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    return pen;
}

QBrush MetafileCanvas::currentBrush() const {
    const LogBrush& b = state_.brush;
    switch (b.style) {
    case kBrushNull:
        return Qt::NoBrush;
    case kBrushHatched: {
        static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                      Qt::BDiagPattern, Qt::FDiagPattern,
                                                      Qt::CrossPattern, Qt::DiagCrossPattern};
        // The index comes from a record, so it is clamped to the six entries of the table.
        const int hatch = std::clamp(b.hatch, 0, 5);
        return QBrush(ColourFromRef(b.colour), kHatches[hatch]);
    }
    case kBrushPattern:
    case kBrushDibPattern: {
        if (b.pattern.isNull()) {
            return QBrush(QColor(128, 128, 128));
        }
        // Patterns tile in target pixels, whatever the mapping.
        QBrush brush(b.pattern);
        // The painter's transform is applied on top of the brush's own, and the inverse cancels
        // it.
        brush.setTransform(logicalToTarget().inverted());
        return brush;
    }
    default:
        return QBrush(ColourFromRef(b.colour));
    }
}

// Paints a shape given in logical units with the current brush and pen. The fill comes first so
// that the outline lies on top of it.
void MetafileCanvas::draw(const QPainterPath& shape, bool fill, bool stroke) {
    QPainterPath path = shape;
    path.setFillRule(state_.fillMode == kFillWinding ? Qt::WindingFill : Qt::OddEvenFill);
    applyTransform();
    if (fill) {
        const QBrush brush = currentBrush();
        if (brush.style() != Qt::NoBrush) {
            // Hatches and patterns can leave gaps; in opaque mode the background colour is laid
            // under them first.
            if (brush.style() != Qt::SolidPattern && state_.backgroundMode == kBackgroundOpaque) {
                painter_.fillPath(path, ColourFromRef(state_.backgroundColour));
            }
            painter_.fillPath(path, brush);
        }
    }
    if (stroke) {
        QPen pen = currentPen();
        // StrokeFits() may also narrow the pen through its reference, so it must run before
        // strokePath() uses it.
        if (pen.style() != Qt::NoPen && StrokeFits(path, pen, painter_.transform())) {
            painter_.strokePath(path, pen);
        }
    }
    drew_ = true;
}

// Puts the object into the lowest free slot, since later records name objects by that number:
// after slot 1 of 0 to 2 is deleted, the next object becomes 1. With no free slot and a full table
// the object is dropped.
void MetafileCanvas::createObject(Object object) {
    const auto free = std::find_if(objects_.begin(), objects_.end(), [](const Object& o) {
        return std::holds_alternative<std::monostate>(o);
    });
    if (free != objects_.end()) {
        *free = std::move(object);
    } else if (objects_.size() < kMaxObjects) {
        objects_.push_back(std::move(object));
    }
}

void MetafileCanvas::createObjectAt(std::size_t slot, Object object) {
    // The limit is checked before the resize, so a huge slot number in a record cannot make the
    // table grow without bound.
    if (slot >= kMaxObjects) {
        return;
    }
    if (slot >= objects_.size()) {
        objects_.resize(slot + 1);
    }
    objects_[slot] = std::move(object);
}

// Takes the index with the stock bit already removed. An index that matches nothing leaves the
// state alone, and each stock font gives the same default LogFont.
void MetafileCanvas::applyStock(std::uint32_t index) {
    switch (index) {
    case kStockWhiteBrush:
    case kStockDcBrush:
        state_.brush = {kBrushSolid, 0xFFFFFF, 0, {}};
        break;
    case kStockLightGreyBrush:
        state_.brush = {kBrushSolid, 0xC0C0C0, 0, {}};
        break;
    case kStockGreyBrush:
        state_.brush = {kBrushSolid, 0x808080, 0, {}};
        break;
    case kStockDarkGreyBrush:
        state_.brush = {kBrushSolid, 0x404040, 0, {}};
        break;
    case kStockBlackBrush:
        state_.brush = {kBrushSolid, 0, 0, {}};
        break;
    case kStockNullBrush:
        state_.brush = {kBrushNull, 0, 0, {}};
        break;
    case kStockWhitePen:
        state_.pen = {kPenSolid, 0, 0xFFFFFF};
        break;
    case kStockBlackPen:
    case kStockDcPen:
        state_.pen = {kPenSolid, 0, 0};
        break;
    case kStockNullPen:
        state_.pen = {kPenNull, 0, 0};
        break;
    default:
        if (index >= kStockFirstFont && index <= kStockLastFont) {
            state_.font = LogFont{};
        }
        break;
    }
}

// The chosen object is copied into state_, so deleting or replacing its slot later does not change
// the current pen, brush or font. An empty slot selects nothing.
void MetafileCanvas::selectObject(std::uint32_t index) {
    if (index & kStockObjectBit) {
        applyStock(index & ~kStockObjectBit);
        return;
    }
    if (index >= objects_.size()) {
        return;
    }
    const Object& object = objects_[index];
    if (const auto* pen = std::get_if<LogPen>(&object)) {
        state_.pen = *pen;
    } else if (const auto* brush = std::get_if<LogBrush>(&object)) {
        state_.brush = *brush;
    } else if (const auto* font = std::get_if<LogFont>(&object)) {
        state_.font = *font;
    }
}

void MetafileCanvas::deleteObject(std::uint32_t index) {
    if (index < objects_.size()) {
        // The slot is emptied, not erased, because erasing would renumber the objects after it.
        objects_[index] = std::monostate{};
    }
}

void MetafileCanvas::save() {
    // The cap bounds the memory that a file with endless saves can use; saves beyond it are
    // ignored.
    if (saved_.size() < 1024) {
        saved_.push_back(state_);
    }
}

// A negative number counts back from the newest save, a positive one names a save counted from 1.
// With three saves, -1 restores the third, -2 the second, 1 the first, and -5 is limited to the
// first. Zero or a number above the count does nothing.
void MetafileCanvas::restore(int which) {
    if (saved_.empty()) {
        return;
    }
    std::size_t keep;
    if (which < 0) {
        const std::size_t back = std::min<std::size_t>(
            static_cast<std::size_t>(-static_cast<long>(which)), saved_.size());
        keep = saved_.size() - back;
    } else if (which > 0 && static_cast<std::size_t>(which) <= saved_.size()) {
        keep = static_cast<std::size_t>(which) - 1;
    } else {
        return;
    }
    const QPointF position = state_.position;
    state_ = saved_[keep];
    state_.position = position; // the current position is not part of a save
    // The restored save and those made after it are dropped, so each can be restored once.
    saved_.resize(keep);
}

void MetafileCanvas::intersectClip(const QRectF& rect) {
    QPainterPath area;
    area.addRect(rect.normalized());
    // Mapped with the transform in force now, which fixes the area in target pixels.
    area = logicalToTarget().map(area);
    state_.clip = state_.clip ? state_.clip->intersected(area) : area;
}

void MetafileCanvas::excludeClip(const QRectF& rect) {
    QPainterPath area;
    area.addRect(rect.normalized());
    area = logicalToTarget().map(area);
    QPainterPath everything;
    // No clip means no limit, but a subtraction needs a finite shape, so a square from -1,000,000
    // to 1,000,000 target pixels stands in for it.
    everything.addRect(QRectF(-1e6, -1e6, 2e6, 2e6));
    state_.clip = (state_.clip ? *state_.clip : everything).subtracted(area);
}

// Combines a region in device units with the clip. Without a region, copy mode removes the clip
// and the other modes change nothing.
void MetafileCanvas::combineDeviceClip(const std::optional<QPainterPath>& region, int mode) {
    if (!region) {
        if (mode == kClipCopy) {
            state_.clip.reset();
        }
        return;
    }
    const QPainterPath area = deviceToTarget_.map(*region);
    QPainterPath everything;
    everything.addRect(QRectF(-1e6, -1e6, 2e6, 2e6));
    const QPainterPath current = state_.clip ? *state_.clip : everything;
    switch (mode) {
    case kClipAnd:
        state_.clip = current.intersected(area);
        break;
    case kClipOr:
        // Adding to an unlimited clip leaves it unlimited, so the region is not needed in that
        // case.
        state_.clip = state_.clip ? current.united(area) : everything;
        break;
    case kClipXor:
        // Exclusive or is the union less the overlap.
        state_.clip = current.united(area).subtracted(current.intersected(area));
        break;
    case kClipDiff:
        state_.clip = current.subtracted(area);
        break;
    case kClipCopy:
        state_.clip = area;
        break;
    default:
        break;
    }
}

void MetafileCanvas::selectClipPath(int mode) {
    if (!lastPath_) {
        return;
    }
    QPainterPath path = *lastPath_;
    // The fill mode decides which parts of a self-crossing path count as inside, and so what the
    // clip lets through.
    path.setFillRule(state_.fillMode == kFillWinding ? Qt::WindingFill : Qt::OddEvenFill);
    lastPath_.reset();
    // In device units for the combination.
    const QTransform toDevice = logicalToTarget() * deviceToTarget_.inverted();
    combineDeviceClip(toDevice.map(path), mode);
}

void MetafileCanvas::moveTo(QPointF point) {
    state_.position = point;
    if (path_) {
        path_->moveTo(point);
    }
}

void MetafileCanvas::lineTo(QPointF point) {
    if (path_) {
        // An empty path has no start point, so the line begins at the current position.
        if (path_->elementCount() == 0) {
            path_->moveTo(state_.position);
        }
        path_->lineTo(point);
    } else {
        QPainterPath line(state_.position);
        line.lineTo(point);
        draw(line, false, true);
    }
    state_.position = point;
}

void MetafileCanvas::polyline(const QPolygonF& points) {
    if (points.size() < 2) {
        return;
    }
    QPainterPath line;
    line.addPolygon(points);
    if (path_) {
        path_->addPath(line);
    } else {
        draw(line, false, true);
    }
}

// Each segment goes through lineTo(), which moves the current position along. Outside an open path
// the segments are stroked separately, so a dash pattern starts afresh at each point.
void MetafileCanvas::polylineTo(const QPolygonF& points) {
    for (const QPointF& p : points) {
        lineTo(p);
    }
}

void MetafileCanvas::polygon(const QPolygonF& points) {
    if (points.size() < 2) {
        return;
    }
    QPainterPath shape;
    shape.addPolygon(points);
    // The closing edge makes the outline complete; two points give a line there and back.
    shape.closeSubpath();
    if (path_) {
        path_->addPath(shape);
    } else {
        draw(shape, true, true);
    }
}

// The polygons share one shape so that the fill rule works across them: with odd-even filling, a
// ring inside another becomes a hole. Polygons of fewer than two points are skipped.
void MetafileCanvas::polyPolygon(const std::vector<QPolygonF>& polygons) {
    QPainterPath shape;
    for (const auto& p : polygons) {
        if (p.size() >= 2) {
            shape.addPolygon(p);
            shape.closeSubpath();
        }
    }
    if (path_) {
        path_->addPath(shape);
    } else {
        draw(shape, true, true);
    }
}

void MetafileCanvas::polyPolyline(const std::vector<QPolygonF>& lines) {
    for (const auto& line : lines) {
        polyline(line);
    }
}

void MetafileCanvas::polyBezier(const QPolygonF& points, bool fromCurrent) {
    QPainterPath curve;
    qsizetype i = 0;
    if (fromCurrent) {
        curve.moveTo(state_.position);
    } else if (!points.isEmpty()) {
        curve.moveTo(points[0]);
        i = 1;
    }
    // Each curve takes three points. Seven points give a start and two curves, or from the current
    // position two curves with one point left over; leftovers are ignored.
    for (; i + 2 < points.size(); i += 3) {
        curve.cubicTo(points[i], points[i + 1], points[i + 2]);
    }
    if (curve.elementCount() > 0) {
        state_.position = curve.currentPosition();
    }
    if (path_) {
        if (fromCurrent && path_->elementCount() > 0) {
            // Connecting continues the open figure, so closeFigure() later closes it as a whole;
            // addPath() would begin a separate figure.
            path_->connectPath(curve);
        } else {
            path_->addPath(curve);
        }
    } else {
        draw(curve, false, true);
    }
}

void MetafileCanvas::rectangle(const QRectF& box) {
    QPainterPath shape;
    shape.addRect(box.normalized());
    if (path_) {
        path_->addPath(shape);
    } else {
        draw(shape, true, true);
    }
}

void MetafileCanvas::roundRect(const QRectF& box, QSizeF corner) {
    QPainterPath shape;
    // The corner size is the full width and height of the corner ellipse, while Qt wants radii,
    // hence the halves.
    shape.addRoundedRect(box.normalized(), std::abs(corner.width()) / 2,
                         std::abs(corner.height()) / 2);
    if (path_) {
        path_->addPath(shape);
    } else {
        draw(shape, true, true);
    }
}

void MetafileCanvas::ellipse(const QRectF& box) {
    QPainterPath shape;
    shape.addEllipse(box.normalized());
    if (path_) {
        path_->addPath(shape);
    } else {
        draw(shape, true, true);
    }
}

void MetafileCanvas::arc(ArcKind kind, const QRectF& rawBox, QPointF start, QPointF end) {
    const QRectF box = rawBox.normalized();
    // A flat box has no ellipse, and the angles below divide by its width and height.
    if (box.width() <= 0 || box.height() <= 0) {
        return;
    }
    const QPointF centre = box.center();
    auto angle = [&](QPointF p) {
        // Dividing by the box size turns the ellipse into a circle, which gives the angle that
        // arcTo() expects; y is negated because Qt counts angles counter-clockwise from the right.
        // The points give only a direction and need not lie on the curve.
        return std::atan2(-(p.y() - centre.y()) / box.height(),
                          (p.x() - centre.x()) / box.width()) *
               180 / std::numbers::pi;
    };
    const double from = angle(start);
    double sweep = angle(end) - from;
    // In a box 200 by 100, a start at the top is 90 degrees and an end at the right is 0; the
    // sweep of -90 becomes 270.
    while (sweep <= 0) {
        sweep += 360; // counter-clockwise from start to end; equal points: a full turn
    }
    QPainterPath shape;
    if (kind == ArcKind::Pie) {
        shape.moveTo(centre);
        // arcTo() adds the line from the centre to the start of the arc, and closing adds the one
        // back.
        shape.arcTo(box, from, sweep);
        shape.closeSubpath();
    } else {
        shape.arcMoveTo(box, from);
        shape.arcTo(box, from, sweep);
        if (kind == ArcKind::Chord) {
            shape.closeSubpath();
        }
    }
    if (path_) {
        path_->addPath(shape);
    } else {
        draw(shape, kind != ArcKind::Arc, true);
    }
}

void MetafileCanvas::setPixel(QPointF point, std::uint32_t colour) {
    // Needed for the clip, which stays in place when the transform is reset below so that exactly
    // one target pixel is filled, whatever the scale. A point at (10.7, 3.2) fills pixel (10, 3).
    applyTransform();
    const QPointF p = logicalToTarget().map(point);
    painter_.resetTransform();
    painter_.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), ColourFromRef(colour));
    drew_ = true;
}

// Fills and clips the rectangle in logical units, then switches the painter to target pixels for
// the glyphs. The opaque rectangle is painted even when the text is empty.
void MetafileCanvas::text(QPointF reference, const QString& text, int options,
                          std::optional<QRectF> rect, std::span<const double> spacing) {
    const QTransform transform = logicalToTarget();
    applyTransform();
    if (rect && (options & kTextOpaque)) {
        painter_.fillRect(rect->normalized(), ColourFromRef(state_.backgroundColour));
        drew_ = true;
    }
    if (rect && (options & kTextClipped)) {
        // This narrows the painter's clip and not state_.clip, so it is gone at the next
        // applyTransform().
        painter_.setClipRect(rect->normalized(), Qt::IntersectClip);
    }
    // Fonts need the GUI application; without one (batch tools) text is left out.
    if (text.isEmpty() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    const bool updateCurrent = (state_.textAlign & kAlignUpdateCurrent) != 0;
    const QPointF origin = transform.map(updateCurrent ? state_.position : reference);
    // Text is laid out in target pixels, upright, whatever the mapping.
    const double scale = std::hypot(transform.m12(), transform.m22());
    const LogFont& lf = state_.font;
    // Sizes and angles are worked in double: a record may hold any int,
    // the most negative one included, which int arithmetic cannot negate.
    const double height = lf.height;
    // At scale 2, height 20 gives 20 * 2 * 0.8 = 32 pixels and -20 gives 40. Height 0 gives 16
    // pixels at ordinary scales, as the division cancels the scale; the lower bound avoids
    // dividing by zero.
    const double cell = height == 0 ? 16 / std::max(scale, 1e-6) : std::abs(height);
    const double pixels = cell * scale * (height > 0 ? 0.8 : 1.0);
    QFont font(lf.face.isEmpty() ? QStringLiteral("Arial") : lf.face);
    // QFont needs a pixel size above zero, and rounding a value that is not finite has no defined
    // result.
    font.setPixelSize(
        std::isfinite(pixels) ? static_cast<int>(std::lround(std::clamp(pixels, 1.0, 4096.0))) : 1);
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(lf.weight == 0 ? 400 : lf.weight, 100, 900)));
    font.setItalic(lf.italic);
    font.setUnderline(lf.underline);
    font.setStrikeOut(lf.strikeOut);
    const QFontMetricsF metrics(font);
    // Spacing is used when it has a value for each UTF-16 unit of the text; a shorter list is
    // ignored and the font's own widths apply.
    const bool spaced = spacing.size() >= static_cast<std::size_t>(text.size());
    const double along = std::hypot(transform.m11(), transform.m12());
    double advance = 0;
    if (spaced) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            advance += spacing[static_cast<std::size_t>(i)] * along;
        }
    } else {
        advance = metrics.horizontalAdvance(text);
    }

    const QTransform clipTransform = painter_.transform();
    // clipPath() answers in the units of the current transform, so the clip is read and mapped to
    // target pixels before the reset, then set again. Without clipping this is skipped, as an
    // empty clip path would hide the text.
    const QPainterPath clip =
        painter_.hasClipping() ? clipTransform.map(painter_.clipPath()) : QPainterPath();
    const bool clipped = painter_.hasClipping();
    painter_.resetTransform();
    if (clipped) {
        painter_.setClipPath(clip);
    }
    painter_.translate(origin);
    // Escapement is in tenths of a degree counter-clockwise, and rotate() turns clockwise: 900
    // becomes -90, text running upwards.
    painter_.rotate(-static_cast<double>(lf.escapement) / 10.0);
    double x = 0;
    switch (state_.textAlign & kAlignHorizontal) {
    case kAlignRight:
        x = -advance;
        break;
    case kAlignCentre:
        x = -advance / 2;
        break;
    default:
        break;
    }
    double y = metrics.ascent(); // top
    // The baseline value is compared in full before the bottom test, because the two may share a
    // bit.
    if ((state_.textAlign & kAlignBaseline) == kAlignBaseline) {
        y = 0; // baseline
    } else if (state_.textAlign & kAlignBottom) {
        y = -metrics.descent(); // bottom
    }
    painter_.setFont(font);
    // With kTextOpaque the caller's rectangle serves as background, so the text's own box is not
    // filled.
    if (state_.backgroundMode == kBackgroundOpaque && !(options & kTextOpaque)) {
        painter_.fillRect(QRectF(x, y - metrics.ascent(), advance, metrics.height()),
                          ColourFromRef(state_.backgroundColour));
    }
    painter_.setPen(ColourFromRef(state_.textColour));
    if (spaced) {
        double at = x;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_.drawText(QPointF(at, y), QString(text[i]));
            at += spacing[static_cast<std::size_t>(i)] * along;
        }
    } else {
        painter_.drawText(QPointF(x, y), text);
    }
    if (updateCurrent) {
        // The advance is in target pixels, so it is added there and the sum mapped back to logical
        // units for the next text.
        state_.position = transform.inverted().map(origin + QPointF(advance, 0));
    }
    drew_ = true;
}

void MetafileCanvas::image(const QRectF& target, const QImage& picture, const QRectF& source,
                           std::uint32_t rop) {
    if (picture.isNull() || target.width() == 0 || target.height() == 0 ||
        !std::isfinite(target.width() + target.height() + target.x() + target.y())) {
        return;
    }
    const QRectF wanted = source.normalized().intersected(QRectF(picture.rect()));
    // An empty source means the whole picture. Otherwise the part inside the picture is rounded
    // outwards to whole pixels, and nothing is drawn if none is left.
    const QRect part = source.isEmpty() ? picture.rect() : wanted.toAlignedRect();
    if (part.isEmpty()) {
        return;
    }
    QImage cropped = part == picture.rect() ? picture : picture.copy(part);
    // A negative size asks for a mirrored picture. normalized() below loses the sign, so the
    // pixels are flipped instead: x = 150 with width -100 covers 50 to 150, mirrored.
    if (target.width() < 0 || target.height() < 0) {
        cropped = cropped.mirrored(target.width() < 0, target.height() < 0);
    }
    applyTransform();
    painter_.setCompositionMode(RasterMode(rop));
    painter_.drawImage(target.normalized(), cropped);
    // Other drawing relies on plain SourceOver, so the raster mode must not outlast this call.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drew_ = true;
}

void MetafileCanvas::patternFill(const QRectF& target, std::uint32_t rop) {
    applyTransform();
    const QRectF box = target.normalized();
    switch (rop) {
    case kRopBlackness:
        painter_.fillRect(box, Qt::black);
        break;
    case kRopWhiteness:
        painter_.fillRect(box, Qt::white);
        break;
    case kRopDstInvert:
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        // The mode inverts what is already there and ignores the source, so the colour given has
        // no effect.
        painter_.fillRect(box, Qt::black);
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        break;
    case kRopDestination:
        // The target keeps its pixels, so drew_ is not set.
        return;
    default: // PATCOPY and the rest: the brush
        painter_.fillRect(box, currentBrush());
        break;
    }
    drew_ = true;
}

void MetafileCanvas::beginPath() {
    // Starts at the current position, so that a lineTo() without a moveTo() joins on there. A path
    // still open is discarded.
    path_ = QPainterPath(state_.position);
}

void MetafileCanvas::endPath() {
    if (path_) {
        lastPath_ = std::move(path_);
        // A moved-from optional still holds a value; without the reset, later shapes would go on
        // being gathered instead of drawn.
        path_.reset();
    }
}

void MetafileCanvas::closeFigure() {
    if (path_) {
        path_->closeSubpath();
    }
}

void MetafileCanvas::abortPath() {
    path_.reset();
    lastPath_.reset();
}

// Works on a path finished by endPath() and uses it up, as do the two calls below; a second call
// does nothing until another path is finished. The mapping, brush and fill mode are those in force
// now, not those at the time the path was built.
void MetafileCanvas::fillPath() {
    if (lastPath_) {
        draw(*lastPath_, true, false);
        lastPath_.reset();
    }
}

void MetafileCanvas::strokePath() {
    if (lastPath_) {
        draw(*lastPath_, false, true);
        lastPath_.reset();
    }
}

void MetafileCanvas::strokeAndFillPath() {
    if (lastPath_) {
        // One draw() call serves both, since fillPath() followed by strokePath() would find no
        // path left to stroke.
        draw(*lastPath_, true, true);
        lastPath_.reset();
    }
}

} // namespace quarvel::imaging
