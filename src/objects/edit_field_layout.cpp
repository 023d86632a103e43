#include "objects/edit_field_layout.h"

#include <algorithm>

namespace quarvel::objects {

namespace {

// Gap between the outline and the single-line text.
constexpr int kTextIndent = 4;

// The pixels of a line from `from` to `to`, the last point left out, as the
// platform's line drawing does; only straight lines are needed here.
QRect LinePixels(QPoint from, QPoint to) {
    if (from.x() == to.x()) {
        const int step = to.y() > from.y() ? 1 : -1;
        const int last = to.y() - step;
        return QRect(QPoint(from.x(), std::min(from.y(), last)),
                     QPoint(from.x(), std::max(from.y(), last)));
    }
    const int step = to.x() > from.x() ? 1 : -1;
    const int last = to.x() - step;
    return QRect(QPoint(std::min(from.x(), last), from.y()),
                 QPoint(std::max(from.x(), last), from.y()));
}

} // namespace

QRect SingleLineEditRect(QSize client, int lineWidth, int textHeight) {
    const int w = std::max(lineWidth, 0);
    const QRect area(w, w, client.width() - 2 * w, client.height() - 2 * w);
    const int left = area.left() + w + kTextIndent;
    // Centred on the area's own height, measured from the client's top.
    const int top = area.height() / 2 - textHeight / 2;
    const int width = area.width() - 2 * w - (kTextIndent + 1);
    return {left, top, std::max(width, 0), textHeight + 1};
}

QRect MultiLineEditRect(QSize client, int lineWidth) {
    const int w = std::max(lineWidth, 0);
    return {w, w, std::max(client.width() - 2 * w, 0), std::max(client.height() - 2 * w, 0)};
}

EditBevel EditBevelPixels(QSize client, int lineWidth) {
    const int w = lineWidth;
    const int r = client.width();
    const int b = client.height();
    EditBevel bevel;
    if (r - 2 * w < 3 || b - 2 * w < 3) {
        return bevel;
    }
    bevel.shadow = {LinePixels({w, b - w - 2}, {w, w}), LinePixels({w, w}, {r - w - 1, w})};
    bevel.face = {LinePixels({w + 1, b - w - 1}, {r - w - 1, b - w - 1}),
                  LinePixels({r - w - 1, b - w - 1}, {r - w - 1, w})};
    return bevel;
}

} // namespace quarvel::objects
