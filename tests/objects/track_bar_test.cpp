// Track bars: start, the variable both ways, dragging, clicks beside the
// thumb, the range setters and the thumb's pixels.
#include "input_test_support.h"
#include "objects/track_bar.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

namespace quarvel::objects {
namespace {

using testing::InputPage;

// Sends the event straight to the track bar, then drains the event queue, so that posted work has
// run too before the caller checks anything.
void Mouse(TQuarvelTrackBar* track, QEvent::Type type, QPoint at) {
    // In Qt a move is caused by no button, so only the set of held buttons names the left one. A
    // release is the reverse: the left button is the cause but is no longer held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, track->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(track, &event);
    QApplication::processEvents();
}

// A 110-pixel track less its 10-pixel thumb leaves 100 pixels of travel over the range 0..100. One
// pixel is thus one step, and the thumb's left edge reads directly as the value.
TQuarvelTrackBar* MakeTrack(InputPage& p) {
    return p.make<TQuarvelTrackBar>(ObjectType::TrackBar, {"NAME=T", "VARNAME=T", "W=110", "H=20",
                                                           "THUMBSIZE=10", "INITSTATE=50"});
}

TEST(TrackBar, PublishesItsInitialValueAtStart) {
    InputPage p;
    auto* track = MakeTrack(p);
    p.host.starting = true;
    ObjectMessage start;
    start.id = OM_START;
    BroadcastObjectMessage(&p.page, start);
    QApplication::processEvents();
    EXPECT_EQ(p.host.values["[T]"], "50");
    // Publishing the initial value writes the variable but must not count as a change by the user,
    // so no action is recorded.
    EXPECT_TRUE(p.sink.calls.empty());
    EXPECT_EQ(track->Layout().thumb.left(), 50);
    // The thumb's raised frame: white on its left edge, black on its right.
    const QImage image = track->grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));
    // The thumb covers columns 50 to 59, so 59 is its last one.
    EXPECT_EQ(image.pixelColor(59, 10), QColor(Qt::black));
}

TEST(TrackBar, DraggingWritesEachChangeAndRunsTheActionOnceAtTheEnd) {
    InputPage p;
    auto* track = MakeTrack(p);
    p.start();
    Mouse(track, QEvent::MouseButtonPress, {55, 10}); // on the thumb, 5 in
    Mouse(track, QEvent::MouseMove, {65, 10});
    Mouse(track, QEvent::MouseMove, {65, 12}); // no change of value
    Mouse(track, QEvent::MouseMove, {300, 10});
    // The grab offset of 5 is kept: the pointer at 65 puts the thumb at 60, and at 300 it would be
    // at 295, which is clamped to 100. The vertical move writes nothing.
    EXPECT_EQ(p.host.writes, (std::vector<std::string>{"[T]=60", "[T]=100"}));
    EXPECT_TRUE(p.sink.calls.empty());
    Mouse(track, QEvent::MouseButtonRelease, {300, 10});
    EXPECT_EQ(p.sink.calls, (std::vector<std::string>{"change T 100"}));
}

TEST(TrackBar, AClickBesideTheThumbStepsByOne) {
    InputPage p;
    auto* track = MakeTrack(p);
    p.start();
    // The thumb covers 50 to 59. A press at 100 steps the value up to 51, and the two presses at 5
    // bring it down to 50 and 49.
    Mouse(track, QEvent::MouseButtonPress, {100, 10});
    Mouse(track, QEvent::MouseButtonRelease, {100, 10});
    Mouse(track, QEvent::MouseButtonPress, {5, 10});
    Mouse(track, QEvent::MouseButtonRelease, {5, 10});
    Mouse(track, QEvent::MouseButtonPress, {5, 10});
    Mouse(track, QEvent::MouseButtonRelease, {5, 10});
    EXPECT_EQ(track->Value(), 49);
    EXPECT_EQ(p.sink.calls,
              (std::vector<std::string>{"change T 51", "change T 50", "change T 49"}));
}

TEST(TrackBar, AScriptsValueIsShownClampedWithoutTheAction) {
    InputPage p;
    auto* track = MakeTrack(p);
    p.start();
    p.host.setVar("T", "70");
    EXPECT_EQ(track->Value(), 70);
    p.host.setVar("T", "500");
    EXPECT_EQ(track->Value(), 100);
    p.host.setVar("T", "many");
    EXPECT_EQ(track->Value(), 0); // not a number: the minimum
    EXPECT_TRUE(p.sink.calls.empty());
}

TEST(TrackBar, RangeSettersMoveTheValueAndTellWhenItMoved) {
    InputPage p;
    auto* track = MakeTrack(p);
    p.start();
    track->setTrackBarMaximum(40); // the value 50 has to move
    QApplication::processEvents();
    EXPECT_EQ(track->Value(), 40);
    EXPECT_EQ(p.host.values["[T]"], "40");
    EXPECT_EQ(p.sink.calls, (std::vector<std::string>{"change T 40"}));
    track->setTrackBarMinimum(-10); // it need not move
    QApplication::processEvents();
    EXPECT_EQ(p.sink.calls.size(), 1u);
    // A reversed range is mended, never broken.
    track->setTrackBarMinimum(90);
    // The maximum was 40, below the new minimum of 90, so it moves to one above that minimum. The
    // value 40 is then pulled up to 90.
    EXPECT_EQ(track->Maximum(), 91);
    EXPECT_EQ(track->Value(), 90);
    // Written as a subtraction because 2147483648 does not fit an int. No int lies one below this
    // maximum, so the minimum ends up equal to it and the value has a single place to go.
    track->setTrackBarMaximum(-2147483647 - 1);
    EXPECT_EQ(track->Minimum(), -2147483647 - 1);
    EXPECT_EQ(track->Value(), -2147483647 - 1);
    (void)track->grab(); // and it still draws
}

TEST(TrackBar, AThumbAsLongAsTheTrackNeverDividesByZero) {
    InputPage p;
    // The thumb fills the 10-pixel track and MIN equals MAX, so both the travel in pixels and the
    // span of values are zero, the two numbers a conversion between pixels and values would divide
    // by.
    auto* track =
        p.make<TQuarvelTrackBar>(ObjectType::TrackBar, {"NAME=T", "VARNAME=T", "W=10", "H=20",
                                                        "THUMBSIZE=10", "MIN=5", "MAX=5"});
    p.start();
    Mouse(track, QEvent::MouseButtonPress, {5, 10});
    Mouse(track, QEvent::MouseMove, {9, 10});
    Mouse(track, QEvent::MouseButtonRelease, {9, 10});
    EXPECT_EQ(track->Value(), 5);
}

} // namespace
} // namespace quarvel::objects
