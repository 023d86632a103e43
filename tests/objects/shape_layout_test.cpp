// Where lines go, from their end points and width alone.
#include "objects/shape_layout.h"

#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

// Checks two pure calculations for lines through tables of cases: LayOutLine turns page end points
// into a window and end points inside it, and FitLineIntoBox puts a line into a new box by its
// start point. Neither needs a widget.
TEST(LineLayout, WindowIsTheEndPointsBoxGrownByTheWidth) {
    struct Case {
        const char* what;
        QPoint p1, p2;
        int width;
        QRect bounds;
        QPoint start, end;
    };
    // In the first case the box from (10, 20) to (30, 25) grows by 1 on each side, giving 22 x 7
    // at (9, 19), so the start becomes (10 - 9, 20 - 19) = (1, 1).
    const Case cases[] = {
        {"down to the right", {10, 20}, {30, 25}, 1, QRect(9, 19, 22, 7), {1, 1}, {21, 6}},
        {"up to the left keeps its ends",
         {30, 25},
         {10, 20},
         1,
         QRect(9, 19, 22, 7),
         {21, 6},
         {1, 1}},
        {"a wide line grows by its width",
         {0, 0},
         {10, 0},
         3,
         QRect(-3, -3, 16, 6),
         {3, 3},
         {13, 3}},
        {"width 0 still leaves a pixel", {5, 5}, {5, 9}, 0, QRect(4, 4, 2, 6), {1, 1}, {1, 5}},
    };
    for (const Case& c : cases) {
        const LineLayout layout = LayOutLine(c.p1, c.p2, c.width);
        EXPECT_EQ(layout.bounds, c.bounds) << c.what;
        EXPECT_EQ(layout.start, c.start) << c.what;
        EXPECT_EQ(layout.end, c.end) << c.what;
    }
}

TEST(LineLayout, FittingIntoABoxKeepsTheStartsCorner) {
    const QSize size(20, 10);
    struct Case {
        QPoint start;
        // The end takes the corner opposite the start. In a 20 x 10 window, (19, 1) lies right and
        // above the middle (10, 5), so the line runs from top right to bottom left.
        QPoint fittedStart, fittedEnd;
    };
    // Box (100, 200) to (140, 260).
    const Case cases[] = {
        {{1, 1}, {100, 200}, {140, 260}},  // top left
        {{19, 1}, {140, 200}, {100, 260}}, // top right
        {{1, 9}, {100, 260}, {140, 200}},  // bottom left
        {{19, 9}, {140, 260}, {100, 200}}, // bottom right
        {{10, 5}, {140, 260}, {100, 200}}, // the middle counts as right and lower
    };
    for (const Case& c : cases) {
        const auto [start, end] = FitLineIntoBox(c.start, size, 100, 200, 140, 260);
        EXPECT_EQ(start, c.fittedStart) << c.start.x() << "," << c.start.y();
        EXPECT_EQ(end, c.fittedEnd) << c.start.x() << "," << c.start.y();
    }
}

} // namespace
} // namespace quarvel::objects
