/*
 * Registers the drawn shapes with the object factory and gives them their behaviour. The two
 * curved shapes pass their current size to the painter functions whenever they are drawn. A line
 * turns its container end points into a window rectangle plus end points inside that window, and
 * painting uses only the inner ones. The rectangle follows page messages instead, attaching and
 * detaching hosted windows and keeping its focus policy in step with them.
 */
#include "objects/shapes.h"

#include "objects/colors.h"
#include "objects/object_factory.h"
#include "objects/shape_layout.h"

#include <QPainter>
#include <algorithm>

namespace quarvel::objects {

using pubdef::Key;

namespace {

// Shapes raise no events.
const ObjectClassRegistration kRectangle({
    .type = ObjectType::Rectangle,
    .name = "TQuarvelRect",
    .make = MakeObject<TQuarvelRect>,
    .events = {},
});
const ObjectClassRegistration kCircle({
    .type = ObjectType::Circle,
    .name = "TQuarvelCircle",
    .make = MakeObject<TQuarvelCircle>,
    .events = {},
});
const ObjectClassRegistration kLine({
    .type = ObjectType::Line,
    .name = "TQuarvelLine",
    .make = MakeObject<TQuarvelLine>,
    .events = {},
});
const ObjectClassRegistration kRoundRectangle({
    .type = ObjectType::RoundRectangle,
    .name = "TQuarvelRoundRect",
    .make = MakeObject<TQuarvelRoundRect>,
    .events = {},
});

} // namespace

TQuarvelRect::TQuarvelRect(QWidget* parent) : TQuarvelObj(parent) {}

// A direct child widget is enough for a yes; otherwise the window host decides.
bool TQuarvelRect::hostsWindows() const {
    for (QObject* child : children()) {
        if (child->isWidgetType()) {
            return true;
        }
    }
    return hosted_.hostsWindows();
}

void TQuarvelRect::updateTabStop() {
    // A tab stop exactly when it lies on the visible page and hosts a
    // window.
    setFocusPolicy(hostsWindows() && IsOnPage() ? Qt::TabFocus : Qt::NoFocus);
}

int TQuarvelRect::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_LAYOUTCHANGED:
        updateTabStop();
        break;
    case OM_PAGELEAVE:
        hosted_.detach();
        break;
    case OM_PAGESHOWN:
        if (message.wParam == 0) {
            // Attach first, because the tab stop test below asks whether windows are hosted.
            hosted_.attach();
            updateTabStop();
        } else if (hosted_.canHost() && QRect(PagePosition(), size()).intersects(message.rect)) {
            // A nonzero wParam attaches nothing; it only redraws, and only if the rectangle's
            // place on the page overlaps the message's area.
            hosted_.redrawFirst();
        }
        break;
    default:
        break;
    }
    return 0;
}

void TQuarvelRect::focusObject() {
    if (isVisible() && (focusPolicy() & Qt::TabFocus) != 0) {
        hosted_.focusFirst();
    }
}

std::int64_t TQuarvelRect::objectHandle() {
    const std::int64_t handle = TQuarvelObj::objectHandle();
    // A window put in or taken away changes whether it is a tab stop.
    hosted_.watchWindows([this] { updateTabStop(); });
    return handle;
}

void TQuarvelRect::resizeEvent(QResizeEvent* event) {
    TQuarvelObj::resizeEvent(event);
    hosted_.resized();
}

void TQuarvelRect::focusInEvent(QFocusEvent* event) {
    TQuarvelObj::focusInEvent(event);
    // The rectangle passes the focus on, so tabbing to it lands in a hosted window.
    hosted_.focusFirst();
}

TQuarvelCircle::TQuarvelCircle(QWidget* parent) : TQuarvelObj(parent) {
    setDrawMode(true, true);
}

void TQuarvelCircle::DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) {
    // Right and bottom are exclusive for the painter, so a widget 100 wide is drawn on columns 0
    // to 98 at most.
    DrawEllipse(painter, 0, 0, width() - 1, height() - 1, pen, fill);
}

TQuarvelRoundRect::TQuarvelRoundRect(QWidget* parent) : TQuarvelObj(parent) {
    setDrawMode(true, true);
}

int TQuarvelRoundRect::CornerDiameter(int w, int h) {
    // A quarter of the shorter side, capped at 15: 40 by 100 gives 10, and 60 by 60 or larger
    // gives 15. A side under 4 gives 0, which means square corners.
    return std::min(15, std::min(w / 4, h / 4));
}

void TQuarvelRoundRect::DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) {
    DrawRoundRect(painter, 0, 0, width() - 1, height() - 1, CornerDiameter(width(), height()), pen,
                  fill);
}

TQuarvelLine::TQuarvelLine(QWidget* parent) : TQuarvelObj(parent) {
    setDrawMode(true, true);
}

bool TQuarvelLine::applyOwnKey(const pubdef::KeyLine& line) {
    switch (line.number) {
    case Key::X1:
        pendingX1_ = line.integer;
        return true;
    case Key::Y1:
        pendingY1_ = line.integer;
        return true;
    case Key::X2:
        pendingX2_ = line.integer;
        return true;
    case Key::Y2:
        // X1, Y1 and X2 count only if they arrive before this key; one that is absent keeps its
        // previous value, at first 0.
        SetEndPoints({pendingX1_, pendingY1_}, {pendingX2_, line.integer});
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

void TQuarvelLine::SetEndPoints(QPoint p1, QPoint p2) {
    auto clamp = [](QPoint p) { return QPoint(ClampCoordinate(p.x()), ClampCoordinate(p.y())); };
    p1_ = clamp(p1);
    p2_ = clamp(p2);
    layout();
}

// Works from the stored container end points, so it can run again after a line change without the
// window drifting or growing step by step.
void TQuarvelLine::layout() {
    // The end points place the line; earlier X=, Y=, W=, H= no longer count.
    discardPendingGeometry();
    const LineLayout placed = LayOutLine(p1_, p2_, ClampCoordinate(LineWidth()));
    setGeometry(placed.bounds);
    l1_ = placed.start;
    l2_ = placed.end;
    // New ends can leave the window unchanged, as when (0, 0)-(10, 10) becomes (0, 10)-(10, 0),
    // and then setting the geometry alone repaints nothing.
    update();
}

void TQuarvelLine::SetLineBox(int left, int top, int right, int bottom) {
    // The box bounds the end points, not the window, which reaches beyond it by the line width on
    // every side.
    const auto [start, end] = FitLineIntoBox(l1_, size(), left, top, right, bottom);
    SetEndPoints(start, end);
}

void TQuarvelLine::PaintObject(QPainter& painter) {
    // Raised, sunken and clear lines are drawn solid.
    const PenStyle style = static_cast<int>(LineStyle()) <= 4 ? LineStyle() : PenStyle::Solid;
    // The style shows only at width 1; wider lines come out solid.
    DrawLine(painter, l1_, l2_, ToQColor(LineColor()), std::max(1, LineWidth()), style);
}

} // namespace quarvel::objects
