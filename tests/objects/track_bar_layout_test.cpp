// Track bar geometry, dragging and range rules.
#include "objects/track_bar_layout.h"

#include <gtest/gtest.h>
#include <limits>

namespace quarvel::objects {
namespace {

constexpr auto H = TrackBarOrientation::Horizontal;
constexpr auto V = TrackBarOrientation::Vertical;

struct ThumbCase {
    TrackBarOrientation orientation;
    QSize size;
    int thumb;
    TrackBarRange range;
    int value;
    QRect expected;
};

class TrackBarThumb : public ::testing::TestWithParam<ThumbCase> {};

TEST_P(TrackBarThumb, SitsWhereTheValueSays) {
    const ThumbCase& t = GetParam();
    EXPECT_EQ(LayOutTrackBar(t.size, t.orientation, 3, t.thumb, t.range, t.value).thumb,
              t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TrackBar, TrackBarThumb,
    ::testing::Values(
        // 0..100 over 110 pixels with a 10-pixel thumb: one pixel per step.
        ThumbCase{H, {110, 20}, 10, {0, 100}, 50, QRect(50, 0, 10, 20)},
        ThumbCase{H, {110, 20}, 10, {0, 100}, 0, QRect(0, 0, 10, 20)},
        ThumbCase{H, {110, 20}, 10, {0, 100}, 100, QRect(100, 0, 10, 20)},
        // Halves go to the even neighbour: 1/4 of 10 is 2.5 -> 2, 3/4 is 7.5 -> 8.
        ThumbCase{H, {20, 20}, 10, {0, 4}, 1, QRect(2, 0, 10, 20)},
        ThumbCase{H, {20, 20}, 10, {0, 4}, 3, QRect(8, 0, 10, 20)},
        // Minimum equal to maximum: the thumb at the start.
        ThumbCase{H, {110, 20}, 10, {5, 5}, 5, QRect(0, 0, 10, 20)},
        // Negative ranges.
        ThumbCase{H, {110, 20}, 10, {-100, 0}, -50, QRect(50, 0, 10, 20)},
        // Vertical: the minimum at the bottom.
        ThumbCase{V, {20, 110}, 10, {0, 100}, 0, QRect(0, 100, 20, 10)},
        ThumbCase{V, {20, 110}, 10, {0, 100}, 100, QRect(0, 0, 20, 10)},
        ThumbCase{V, {20, 110}, 10, {0, 100}, 30, QRect(0, 70, 20, 10)},
        // The widest range there is.
        ThumbCase{
            H,
            {110, 20},
            10,
            {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
            0,
            QRect(50, 0, 10, 20)}));

TEST(TrackBar, TrackRunsAcrossTheMiddle) {
    EXPECT_EQ(LayOutTrackBar({110, 20}, H, 3, 10, {}, 0).track, QRect(0, 8, 110, 3));
    EXPECT_EQ(LayOutTrackBar({21, 110}, V, 4, 10, {}, 0).track, QRect(8, 0, 4, 110));
}

TEST(TrackBar, DraggingGivesValuesWithinTheRange) {
    const QSize size(110, 20);
    EXPECT_EQ(DraggedValue(50, size, H, 10, {0, 100}), 50);
    EXPECT_EQ(DraggedValue(-40, size, H, 10, {0, 100}), 0);
    EXPECT_EQ(DraggedValue(400, size, H, 10, {0, 100}), 100);
    // 0..10 over 100 pixels: 25 px is 2.5 -> 2, 35 px is 3.5 -> 4.
    EXPECT_EQ(DraggedValue(25, size, H, 10, {0, 10}), 2);
    EXPECT_EQ(DraggedValue(35, size, H, 10, {0, 10}), 4);
    // Vertical: the top is the maximum.
    EXPECT_EQ(DraggedValue(0, {20, 110}, V, 10, {0, 100}), 100);
    EXPECT_EQ(DraggedValue(100, {20, 110}, V, 10, {0, 100}), 0);
    // A thumb as long as the track (or longer) has nowhere to go.
    EXPECT_EQ(DraggedValue(5, {10, 20}, H, 10, {3, 9}), 3);
    EXPECT_EQ(DraggedValue(5, {10, 20}, H, 30, {3, 9}), 3);
    // Far-off pointers over the widest range stay defined.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(DraggedValue(kMax, {12, 20}, H, 10, {kMin, kMax}), kMax);
    EXPECT_EQ(DraggedValue(kMin, {12, 20}, H, 10, {kMin, kMax}), kMin);
}

TEST(TrackBar, ClicksBesideTheThumbStepTowardsThePointer) {
    const QRect thumb(50, 0, 10, 20);
    EXPECT_EQ(StepTowards({10, 5}, thumb, H), -1);
    EXPECT_EQ(StepTowards({80, 5}, thumb, H), 1);
    EXPECT_EQ(StepTowards({55, 5}, thumb, H), 0);
    const QRect vertical(0, 50, 20, 10);
    EXPECT_EQ(StepTowards({5, 10}, vertical, V), 1);
    EXPECT_EQ(StepTowards({5, 90}, vertical, V), -1);
}

TEST(TrackBar, ReversedRangesAreMendedAndValuesClamped) {
    EXPECT_EQ(WithMinimum({0, 100}, 200).maximum, 201);
    EXPECT_EQ(WithMaximum({0, 100}, -5).minimum, -6);
    EXPECT_EQ(WithMinimum({0, 100}, 50).maximum, 100);
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(WithMinimum({0, 100}, kMax).maximum, kMax);
    EXPECT_EQ(WithMaximum({0, 100}, kMin).minimum, kMin);
    EXPECT_EQ(ClampToRange({-10, 10}, 50), 10);
    EXPECT_EQ(ClampToRange({-10, 10}, -50), -10);
    EXPECT_EQ(ClampToRange({10, -10}, 0), 0); // a reversed range never breaks the clamp
}

} // namespace
} // namespace quarvel::objects
