#pragma once
// Where the track and the thumb of a track bar go, and which value a
// pointer position gives: pure functions, so the rounding rules are tested
// without a widget. Rounding is to the nearest integer, halves to even.

#include <QRect>
#include <QSize>
#include <cstdint>

namespace quarvel::objects {

enum class TrackBarOrientation : int { Horizontal = 0, Vertical = 1 };

struct TrackBarRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 100;
};

// The range after MIN= or TrackBarSetMin: a minimum above the maximum
// raises the maximum to one above it (kept at the largest value).
TrackBarRange WithMinimum(TrackBarRange range, std::int32_t minimum);
// After MAX= or TrackBarSetMax: a maximum below the minimum lowers the
// minimum to one below it.
TrackBarRange WithMaximum(TrackBarRange range, std::int32_t maximum);
// `value` within the range.
std::int32_t ClampToRange(TrackBarRange range, std::int64_t value);

struct TrackBarLayout {
    QRect track;
    QRect thumb;
};

// Horizontal: the track across the middle, the thumb's left at
// round((value - minimum) / span x (width - thumb)). Vertical: the minimum
// at the bottom. The span is maximum - minimum, or 1 when they are equal.
TrackBarLayout LayOutTrackBar(QSize size, TrackBarOrientation orientation, int trackWidth,
                              int thumbLength, TrackBarRange range, std::int32_t value);

// The value while the thumb is dragged: `offset` is the pointer's position
// along the track less the grab offset (its distance from the thumb's start
// when the drag began). A thumb as long as the track moves nowhere: the
// value stays at the range's start. The result is within the range.
std::int32_t DraggedValue(int offset, QSize size, TrackBarOrientation orientation, int thumbLength,
                          TrackBarRange range);

// A click on the track beside the thumb steps by one towards the pointer:
// -1 left of (below) the thumb, +1 right of (above) it, 0 on it.
int StepTowards(QPoint pointer, const QRect& thumb, TrackBarOrientation orientation);

} // namespace quarvel::objects
