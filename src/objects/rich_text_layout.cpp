/*
 * Places a viewer or focus frame inside a client rectangle by moving opposite sides in equally.
 * Negative outline widths and margins count as zero.
 */
#include "objects/rich_text_layout.h"

#include <algorithm>

namespace quarvel::objects {

namespace {

QRect Shrunk(const QRect& rect, int horizontal, int vertical) {
    const QRect inner = rect.adjusted(horizontal, vertical, -horizontal, -vertical);
    // An outline or margins wider than the object leave an empty viewer.
    return QRect(inner.topLeft(), QSize(std::max(0, inner.width()), std::max(0, inner.height())));
}

} // namespace

QRect TextViewerRect(const QRect& client, int lineWidth, int horzMargin, int vertMargin) {
    const int line = std::max(0, lineWidth);
    return Shrunk(client, line + std::max(0, horzMargin), line + std::max(0, vertMargin));
}

QRect ArticleViewerRect(const QRect& client, int lineWidth) {
    const int line = std::max(0, lineWidth);
    return Shrunk(client, line, line);
}

QRect ArticleFocusRect(const QRect& client, int lineWidth) {
    // Integer division drops the half pixel: an outline of 5 gives an inset of 2, one of 3 an
    // inset of 1.
    const int inset = lineWidth > 2 ? lineWidth / 2 : 0;
    return Shrunk(client, inset, inset);
}

} // namespace quarvel::objects
