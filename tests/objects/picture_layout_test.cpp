// The picture's geometry rules: zoom clamps and rounding, fitting keeping
// the proportions, centring, scroll bar ranges and placement.
#include "objects/picture_layout.h"

#include <cmath>
#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

// The sign is dropped before the lower limit applies: -150 becomes 150, while -3 becomes 3 and is
// then raised to 10.
TEST(PictureLayout, ZoomFactorIsAtLeastTenWithoutSign) {
    const std::pair<long long, int> cases[] = {{5, 10}, {-150, 150}, {0, 10}, {100, 100}, {-3, 10}};
    for (const auto& [zoom, expected] : cases) {
        EXPECT_EQ(ClampZoomFactor(zoom), expected) << zoom;
    }
    EXPECT_EQ(ZoomedSize({40, 30}, 200), QSize(80, 60));
    EXPECT_EQ(ZoomedSize({5, 3}, 50), QSize(2, 2)); // 2.5 and 1.5 round to even
}

// The loop of the rules, one pixel at a time, to check the search against.
QSize FitByLoop(QSize image, QSize client) {
    const double ratio = static_cast<double>(image.width()) / image.height();
    // nearbyint rounds halves to even in the default rounding mode, so the height follows the same
    // rounding as the zoomed size.
    const auto h = [ratio](int w) { return static_cast<int>(std::nearbyint(w / ratio)); };
    int w = image.width();
    // The direction is chosen once, from the original size. Shrinking stops at width 1 even if the
    // height is still too large, so 1x1000 in a 1x1 client stays 1x1000.
    if (w > client.width() || h(w) > client.height()) {
        while ((w > client.width() || h(w) > client.height()) && w > 1) {
            --w;
        }
    } else {
        // Growth ends once either side reaches the client, and the last step may overshoot: 1x1000
        // in 1920x1080 goes to width 2 and height 2000.
        while (w < client.width() && h(w) < client.height()) {
            ++w;
        }
    }
    return {w, h(w)};
}

TEST(PictureLayout, AspectFitFollowsTheOnePixelLoop) {
    EXPECT_EQ(FitAspect({400, 300}, {200, 200}), QSize(200, 150));
    EXPECT_EQ(FitAspect({40, 30}, {120, 60}), QSize(80, 60));
    // An image with a zero side gives an invalid size. Such sizes stay out of the lists below,
    // because the loop divides by the height and the ratio.
    EXPECT_EQ(FitAspect({0, 30}, {120, 60}), QSize());
    EXPECT_EQ(FitAspect({40, 0}, {120, 60}), QSize()); // no height: nothing to fit
    const QSize images[] = {{400, 300}, {1, 1000}, {1000, 1}, {33, 77}, {640, 480}, {7, 7}};
    const QSize clients[] = {{200, 200}, {1, 1}, {1920, 1080}, {50, 10}, {13, 500}};
    for (const QSize image : images) {
        for (const QSize client : clients) {
            EXPECT_EQ(FitAspect(image, client), FitByLoop(image, client))
                << image.width() << "x" << image.height() << " in " << client.width() << "x"
                << client.height();
        }
    }
}

TEST(PictureLayout, CentringNeverMovesLeftOrUp) {
    EXPECT_EQ(CentringOffset({200, 200}, {200, 150}), QPoint(0, 25));
    // The image is 200 wider than the client, which would give -100; the offset is held at 0.
    // Vertically it is (50 - 20) / 2 = 15.
    EXPECT_EQ(CentringOffset({100, 50}, {300, 20}), QPoint(0, 15));
    EXPECT_EQ(CentringOffset({101, 51}, {50, 20}), QPoint(25, 15)); // each half truncated
}

TEST(PictureLayout, ScrollBarsRangeAndPlace) {
    // The maximum is the hidden part, 500 - 180 = 320, and a large step is nine tenths of the
    // visible 180. Content smaller than the view gives 0, not a negative range.
    const ScrollRange range = ScrollBarRange(500, 180);
    EXPECT_EQ(range.maximum, 320);
    EXPECT_EQ(range.largeChange, 162);
    EXPECT_EQ(range.smallChange, 16);
    EXPECT_EQ(ScrollBarRange(100, 180).maximum, 0);
    // Both bars take 16 from the area, leaving 182 by 82 for the picture. They start where it
    // ends, at y = 1 + 82 and x = 1 + 182, and neither covers the corner between them.
    const ScrollBarPlacement p = PlaceScrollBars({1, 1, 198, 98}, 16, 16);
    EXPECT_EQ(p.horizontal, QRect(1, 83, 182, 16));
    EXPECT_EQ(p.vertical, QRect(183, 1, 16, 82));
    EXPECT_EQ(p.display, QRect(1, 1, 182, 82));
}

} // namespace
} // namespace quarvel::objects
