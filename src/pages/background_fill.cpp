/*
 * Paints page backgrounds: gradients as strips one pixel wide, and pictures tiled, centred or
 * stretched. Both gradient functions walk the same Stepper from the first strip, so
 * GradientStripColor gives the colour that PaintGradient uses at that index. PaintWallpaper
 * changes the painter's clip and hint between save() and restore(), so every path after the save
 * must reach the restore.
 */
#include "pages/background_fill.h"

#include <algorithm>
#include <cmath>

namespace quarvel::pages {
namespace {

// All channels share one step, the largest channel difference divided by the length. From black to
// (200, 100, 0) over 100 strips it is 2, so green arrives after 50.
struct Stepper {
    double value[3];
    double target[3];
    double step = 0;

    Stepper(QColor from, QColor to, int length) {
        const int f[3] = {from.red(), from.green(), from.blue()};
        const int t[3] = {to.red(), to.green(), to.blue()};
        int d = 0;
        for (int i = 0; i < 3; ++i) {
            value[i] = f[i];
            target[i] = t[i];
            d = std::max(d, std::abs(t[i] - f[i]));
        }
        step = length > 0 ? static_cast<double>(d) / length : 0;
    }

    QColor color() const {
        // Rounds only what is shown; the fractions stay in `value` and carry on to the next strip.
        auto channel = [](double v) { return static_cast<int>(std::nearbyint(v)); };
        return QColor(channel(value[0]), channel(value[1]), channel(value[2]));
    }

    void advance() {
        for (int i = 0; i < 3; ++i) {
            // The limits are 0 and 255, not the target: with a step of 2, a channel going from 0
            // to 5 runs 2, 4, 6, 4, 6.
            if (value[i] < target[i]) {
                value[i] = std::min(value[i] + step, 255.0);
            } else if (value[i] > target[i]) {
                value[i] = std::max(value[i] - step, 0.0);
            }
        }
    }
};

// Each target pixel takes the source pixel under its centre.
QImage StretchNearest(const QImage& source, QSize size) {
    // Gives every pixel the size of one QRgb, so that rows can be indexed directly.
    const QImage from = source.convertToFormat(QImage::Format_ARGB32);
    QImage to(size, QImage::Format_ARGB32);
    const qint64 sw = from.width(), sh = from.height();
    const qint64 tw = size.width(), th = size.height();
    for (qint64 y = 0; y < th; ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(from.constScanLine(int((2 * y + 1) * sh / (2 * th))));
        auto* out = reinterpret_cast<QRgb*>(to.scanLine(int(y)));
        for (qint64 x = 0; x < tw; ++x) {
            // Going from 2 pixels to 4 gives the indices 0, 0, 1, 1. The result stays below sw,
            // even for the last x.
            out[x] = in[(2 * x + 1) * sw / (2 * tw)];
        }
    }
    return to;
}

bool SameRgb(QColor a, QColor b) {
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

} // namespace

QColor GradientStripColor(QColor from, QColor to, int length, int index) {
    // Returns `from` with its alpha, which color() would drop.
    if (SameRgb(from, to)) {
        return from;
    }
    Stepper stepper(from, to, length);
    for (int i = 0; i < index; ++i) {
        stepper.advance();
    }
    return stepper.color();
}

void PaintGradient(QPainter& painter, const QRect& area, QColor from, QColor to,
                   GradientAngle angle) {
    if (area.isEmpty()) {
        return;
    }
    if (SameRgb(from, to)) {
        painter.fillRect(area, from);
        return;
    }
    const bool vertical = angle == GradientAngle::G_Vert;
    const int length = vertical ? area.height() : area.width();
    Stepper stepper(from, to, length);
    // The colour advances after painting, so the first strip is exactly `from` and the last is one
    // step short: 0 to 200 over 100 strips ends at 198.
    for (int i = 0; i < length; ++i) {
        const QRect strip = vertical ? QRect(area.left(), area.top() + i, area.width(), 1)
                                     : QRect(area.left() + i, area.top(), 1, area.height());
        painter.fillRect(strip, stepper.color());
        stepper.advance();
    }
}

void PaintWallpaper(QPainter& painter, const QRect& area, const QImage& picture,
                    WallpaperStyle style, QColor color) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        painter.fillRect(area, color);
        return;
    }
    painter.save();
    // Cuts off tiles or a large centred picture that reach beyond the area.
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const int pw = picture.width();
    const int ph = picture.height();
    switch (style) {
    case WallpaperStyle::wsTile:
        // The loops end because the check above rules out a width or height of 0.
        for (int y = area.top(); y < area.top() + area.height(); y += ph) {
            for (int x = area.left(); x < area.left() + area.width(); x += pw) {
                painter.drawImage(QPoint(x, y), picture);
            }
        }
        break;
    case WallpaperStyle::wsCenter: {
        const int left = area.left() + (area.width() - pw) / 2;
        const int top = area.top() + (area.height() - ph) / 2;
        const QRect placed(left, top, pw, ph);
        painter.drawImage(placed.topLeft(), picture);
        // Only the area outside the picture gets the colour, so transparent pixels show what was
        // painted before.
        QRegion rest(area);
        rest -= QRegion(placed);
        for (const QRect& part : rest) {
            painter.fillRect(part, color);
        }
        break;
    }
    case WallpaperStyle::wsStretched:
        painter.drawImage(area.topLeft(), StretchNearest(picture, area.size()));
        break;
    }
    painter.restore();
}

} // namespace quarvel::pages
