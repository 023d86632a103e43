/*
 * Computes where a line's window lies and, when the line is refitted, which corners its ends take;
 * nothing here keeps state.
 */
#include "objects/shape_layout.h"

#include <algorithm>

namespace quarvel::objects {

LineLayout LayOutLine(QPoint p1, QPoint p2, int lineWidth) {
    const int a = std::max(1, lineWidth);
    const int minX = std::min(p1.x(), p2.x());
    const int maxX = std::max(p1.x(), p2.x());
    const int minY = std::min(p1.y(), p2.y());
    const int maxY = std::max(p1.y(), p2.y());
    // Ends (10, 20) and (30, 20) at width 3 give a window at (7, 17), 26 by 6, with inner ends (3,
    // 3) and (23, 3).
    const QRect bounds(minX - a, minY - a, maxX - minX + 2 * a, maxY - minY + 2 * a);
    return {bounds, p1 - bounds.topLeft(), p2 - bounds.topLeft()};
}

std::pair<QPoint, QPoint> FitLineIntoBox(QPoint start, QSize size, int left, int top, int right,
                                         int bottom) {
    // Exactly halfway counts as right or lower, so a level line starting at (3, 3) in 26 by 6
    // takes the left bottom corner.
    const bool rightHalf = start.x() >= size.width() / 2;
    const bool lowerHalf = start.y() >= size.height() / 2;
    if (rightHalf && lowerHalf) {
        return {{right, bottom}, {left, top}};
    }
    if (rightHalf) {
        return {{right, top}, {left, bottom}};
    }
    if (!lowerHalf) {
        return {{left, top}, {right, bottom}};
    }
    return {{left, bottom}, {right, top}};
}

} // namespace quarvel::objects
