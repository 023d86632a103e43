#include "objects/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarvel::objects {
namespace {

// Rounds halves to the even neighbour, as the drawing rules expect.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// The smallest w in [low, high] for which `holds` is true (it is monotone:
// false, then true); high when none below it holds.
template <typename Predicate>
int FirstHolding(int low, int high, Predicate holds) {
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (holds(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

} // namespace

int ClampZoomFactor(long long zoom) {
    const long long magnitude = zoom < 0 ? -zoom : zoom;
    return static_cast<int>(std::clamp<long long>(magnitude, kMinZoomFactor, 1'000'000));
}

QSize ZoomedSize(QSize image, int zoom) {
    const double factor = zoom / 100.0;
    return {RoundEven(image.width() * factor), RoundEven(image.height() * factor)};
}

QSize FitAspect(QSize image, QSize client) {
    if (image.width() <= 0 || image.height() <= 0 || client.width() <= 0 || client.height() <= 0) {
        return {};
    }
    const double ratio = static_cast<double>(image.width()) / image.height();
    const int clientWidth = client.width();
    const int clientHeight = client.height();
    const auto heightOf = [ratio](int width) { return RoundEven(width / ratio); };
    const auto tooLarge = [&](int width) {
        return width > clientWidth || heightOf(width) > clientHeight;
    };
    int width = image.width();
    if (tooLarge(width)) {
        // The loop walks down to the largest width that fits (or 1); the
        // heights grow with the width, so that is a search.
        width = std::max(1, FirstHolding(1, width, tooLarge) - 1);
    } else {
        // The loop walks up while both sides are below the client's.
        const auto stops = [&](int w) { return w >= clientWidth || heightOf(w) >= clientHeight; };
        width = FirstHolding(width, clientWidth, stops);
    }
    return {width, heightOf(width)};
}

QPoint CentringOffset(QSize display, QSize target) {
    return {std::max(0, display.width() / 2 - target.width() / 2),
            std::max(0, display.height() / 2 - target.height() / 2)};
}

ScrollRange ScrollBarRange(int extent, int barLength) {
    ScrollRange range;
    range.maximum = std::max(0, extent - barLength);
    range.largeChange = barLength * 9 / 10;
    range.smallChange = range.largeChange / 10;
    return range;
}

ScrollBarPlacement PlaceScrollBars(QRect display, int verticalBarWidth, int horizontalBarHeight) {
    ScrollBarPlacement placement;
    placement.horizontal =
        QRect(display.left(), display.bottom() - horizontalBarHeight + 1,
              std::max(0, display.width() - verticalBarWidth), horizontalBarHeight);
    placement.vertical =
        QRect(display.right() - verticalBarWidth + 1, display.top(), verticalBarWidth,
              std::max(0, display.height() - horizontalBarHeight));
    placement.display = display.adjusted(0, 0, -verticalBarWidth, -horizontalBarHeight);
    return placement;
}

} // namespace quarvel::objects
