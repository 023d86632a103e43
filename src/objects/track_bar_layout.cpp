/*
 * Turns a track bar's value into rectangles for its track and thumb, and turns drags and clicks
 * back into values or steps. Layout and dragging share the same travel, the widget's length less
 * the thumb's, so one undoes the other up to rounding. Nothing is stored: each function works from
 * its arguments alone.
 */
#include "objects/track_bar_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quarvel::objects {

namespace {

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();

// Halves to even: std::nearbyint in the default rounding mode. Far-off
// pointer positions are held where the conversion stays defined.
std::int64_t RoundHalfEven(double value) {
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(std::clamp(value, -1e15, 1e15)));
}

std::int64_t Span(TrackBarRange range) {
    // Widened before subtracting: the full 32-bit range spans 4294967295, which an int32 can't
    // hold.
    const std::int64_t span = std::int64_t{range.maximum} - range.minimum;
    // LayOutTrackBar divides by this, so equal ends must not give 0.
    return span == 0 ? 1 : span;
}

} // namespace

TrackBarRange WithMinimum(TrackBarRange range, std::int32_t minimum) {
    range.minimum = minimum;
    if (range.maximum < minimum) {
        // 0..100 with a minimum of 150 becomes 150..151. At the largest value adding one would
        // overflow, so both ends meet there.
        range.maximum = minimum == kLargest ? kLargest : minimum + 1;
    }
    return range;
}

TrackBarRange WithMaximum(TrackBarRange range, std::int32_t maximum) {
    range.maximum = maximum;
    if (maximum < range.minimum) {
        // 0..100 with a maximum of -5 becomes -6..-5; at the smallest value both ends are equal.
        range.minimum = maximum == kSmallest ? kSmallest : maximum - 1;
    }
    return range;
}

std::int32_t ClampToRange(TrackBarRange range, std::int64_t value) {
    // std::clamp needs its bounds in order, so the ends are sorted in case a caller built the
    // range reversed.
    const std::int32_t low = std::min(range.minimum, range.maximum);
    const std::int32_t high = std::max(range.minimum, range.maximum);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, high));
}

TrackBarLayout LayOutTrackBar(QSize size, TrackBarOrientation orientation, int trackWidth,
                              int thumbLength, TrackBarRange range, std::int32_t value) {
    const int w = size.width();
    const int h = size.height();
    // The value is kept within the range; the clamp only keeps a stray one
    // from placing the thumb far off.
    const double fraction = std::clamp(static_cast<double>(std::int64_t{value} - range.minimum) /
                                           static_cast<double>(Span(range)),
                                       0.0, 1.0);
    TrackBarLayout layout;
    if (orientation == TrackBarOrientation::Vertical) {
        layout.track = QRect((w - trackWidth) / 2, 0, trackWidth, h);
        // With h 100, a thumb of 20 and a fraction of 0.25, bottom is 100 - 20 = 80 and the
        // thumb's top is 60.
        const auto bottom = h - RoundHalfEven(fraction * (h - thumbLength));
        layout.thumb = QRect(0, static_cast<int>(bottom - thumbLength), w, thumbLength);
    } else {
        layout.track = QRect(0, (h - trackWidth) / 2, w, trackWidth);
        const auto left = RoundHalfEven(fraction * (w - thumbLength));
        layout.thumb = QRect(static_cast<int>(left), 0, thumbLength, h);
    }
    return layout;
}

std::int32_t DraggedValue(int offset, QSize size, TrackBarOrientation orientation, int thumbLength,
                          TrackBarRange range) {
    const bool vertical = orientation == TrackBarOrientation::Vertical;
    const int travel = (vertical ? size.height() : size.width()) - thumbLength;
    const double spanned = std::int64_t{range.maximum} - range.minimum;
    // Also keeps the division below from dividing by zero.
    if (travel <= 0) {
        return ClampToRange(range, range.minimum);
    }
    const std::int64_t moved =
        RoundHalfEven(static_cast<double>(offset) / static_cast<double>(travel) * spanned);
    // Offsets grow downwards but vertical values grow upwards. With a travel of 100 and a range of
    // 0..200, an offset of 25 gives 50 horizontally and 150 vertically.
    return ClampToRange(range, vertical ? range.maximum - moved : range.minimum + moved);
}

int StepTowards(QPoint pointer, const QRect& thumb, TrackBarOrientation orientation) {
    if (orientation == TrackBarOrientation::Vertical) {
        if (pointer.y() < thumb.top()) {
            return 1;
        }
        // QRect's bottom() and right() are the last row and column inside the thumb, so a click
        // exactly there counts as on it.
        return pointer.y() > thumb.bottom() ? -1 : 0;
    }
    if (pointer.x() < thumb.left()) {
        return -1;
    }
    return pointer.x() > thumb.right() ? 1 : 0;
}

} // namespace quarvel::objects
