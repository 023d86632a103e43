/*
 * Paints a page's backdrop as a solid colour, gradient or wallpaper, both on the screen and,
 * through PaintCopy, on a painter supplied by the caller. The setters only store a value and
 * request a repaint when it differs, and PaintBackground reads all of them at paint time. Mouse
 * events are handed to callbacks, Tab moves through the objects' own order, and the object host is
 * found by walking up the parents.
 */
#include "pages/quarvel_background.h"

#include "objects/colors.h"
#include "objects/object_host.h"
#include "objects/quarvel_obj.h"
#include "objects/tab_order.h"
#include "pages/page_list.h"
#include "pages/picture_source.h"

#include <QPainter>
#include <QRegion>

namespace quarvel::pages {

using objects::ToQColor;

objects::ObjectHost& TQuarvelBackground::objectHost() const {
    // The master page's background may sit in another page's background:
    // the page list is further up either way.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* pages = dynamic_cast<TQVPageList*>(w)) {
            return pages->objectHost();
        }
    }
    // Reached when no ancestor is a page list, so callers get a usable host in that case too.
    return objects::NullObjectHost();
}

TQuarvelBackground::TQuarvelBackground(QWidget* parent) : QWidget(parent) {
    // Painting covers everything: no erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// Returns whether the field really changed, which is what spares the setters a needless repaint.
// The value is taken by copy so that a string can be moved into the field.
template <typename T>
bool Change(T& field, T value) {
    if (field == value) {
        return false;
    }
    field = std::move(value);
    return true;
}

} // namespace

void TQuarvelBackground::setColor(std::int32_t color) {
    if (Change(color_, color)) {
        update();
    }
}
void TQuarvelBackground::setGradientColor1(std::int32_t color) {
    if (Change(gradient1_, color)) {
        update();
    }
}
void TQuarvelBackground::setGradientColor2(std::int32_t color) {
    if (Change(gradient2_, color)) {
        update();
    }
}
void TQuarvelBackground::setGradientAngle(GradientAngle angle) {
    if (Change(angle_, angle)) {
        update();
    }
}
void TQuarvelBackground::setBackgroundStyle(BackgroundStyle style) {
    if (Change(style_, style)) {
        update();
    }
}
void TQuarvelBackground::setWallpaperFile(std::string file) {
    if (Change(wallpaperFile_, std::move(file))) {
        update();
    }
}
void TQuarvelBackground::setWallpaperStyle(WallpaperStyle style) {
    if (Change(wallpaperStyle_, style)) {
        update();
    }
}

void TQuarvelBackground::SetDisplayRect(const QRect& rect) {
    if (Change(displayRect_, rect)) {
        update();
    }
}

void TQuarvelBackground::PaintBackground(QPainter& painter) {
    const QRect page = displayRect_;
    switch (style_) {
    case BackgroundStyle::pbSolid:
        painter.fillRect(page, ToQColor(color_));
        break;
    case BackgroundStyle::pbGradient:
        PaintGradient(painter, page, ToQColor(gradient1_), ToQColor(gradient2_), angle_);
        break;
    case BackgroundStyle::pbWallpaper: {
        // Requested at every paint and not kept here, so the cost of a repaint depends on the
        // installed loader.
        const QImage picture = LoadPagePicture(wallpaperFile_);
        if (picture.isNull()) {
            painter.fillRect(page, ToQColor(color_)); // nothing is reported
        } else {
            PaintWallpaper(painter, page, picture, wallpaperStyle_, ToQColor(color_));
        }
        break;
    }
    }
    // The widget is marked opaque, so the part beyond the page must be filled as well. With an 800
    // by 600 widget and a 640 by 480 page at the origin, that is 160 pixels on the right and 120
    // at the bottom.
    QRegion outside(rect());
    outside -= QRegion(page);
    for (const QRect& strip : outside) {
        painter.fillRect(strip, ToQColor(objects::kSilver));
    }
    // Runs last, so it draws over the backdrop and the strips; child widgets are painted after it.
    if (OnPaint) {
        OnPaint(painter);
    }
}

void TQuarvelBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter);
}

void TQuarvelBackground::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called, so the event stays accepted and does not go on to the parent
    // unless the callback ignores it. Moves and releases work the same way.
    if (OnMouseDown) {
        OnMouseDown(*event);
    }
}
void TQuarvelBackground::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        OnMouseMove(*event);
    }
}
void TQuarvelBackground::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) {
        OnMouseUp(*event);
    }
}

bool TQuarvelBackground::focusNextPrevChild(bool next) {
    // When the tab order offers no target, Qt's own focus handling takes over.
    if (objects::TQuarvelObj* target = objects::NextInTabOrder(this, focusWidget(), next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TQuarvelBackground::PaintCopy(QPainter& painter, int dx, int dy) {
    paintingCopy_ = true;
    painter.save();
    // The shift comes before the clip because setClipRect works in the painter's current
    // coordinates; clipping first would cut at the unshifted place. Intersecting keeps a clip the
    // caller has set, and save and restore give back both clip and shift.
    painter.translate(dx, dy);
    painter.setClipRect(rect(), Qt::IntersectClip);
    // The background with all visible children in z-order; a shared master
    // page is the backmost child.
    render(&painter, QPoint(), QRegion(rect()),
           QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
    paintingCopy_ = false;
}

} // namespace quarvel::pages
