#pragma once
// Where lines go: pure functions from end points and widths to rectangles,
// tested without a widget (shapes.cpp places and paints the line).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <utility>

namespace quarvel::objects {

struct LineLayout {
    QRect bounds; // the line's window in its container: the end points' box
                  // grown by the line width (at least 1) on every side
    QPoint start; // the end points inside that window
    QPoint end;
};

// The window and inner end points of a line from `p1` to `p2` (container
// coordinates, already clamped) drawn `lineWidth` wide.
LineLayout LayOutLine(QPoint p1, QPoint p2, int lineWidth);

// The end points of a line fitted into the box (left, top, right, bottom),
// keeping the corner of the line's window, `size`, at which its start
// `start` lies (the other end takes the opposite corner).
std::pair<QPoint, QPoint> FitLineIntoBox(QPoint start, QSize size, int left, int top, int right,
                                         int bottom);

} // namespace quarvel::objects
