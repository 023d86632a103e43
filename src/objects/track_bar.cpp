/*
 * Keeps a whole number within a range and lets the user change it by dragging a thumb or clicking
 * beside it. Key lines set up range and sizes, and the start message turns the initial value into
 * the current one and publishes it. Afterwards changes come from the mouse, from setValue or from
 * the bound variable. The dragging flag ties these paths together: during a drag the mouse owns
 * the value, variable notices are ignored, and the action waits for the release. Painting and hit
 * testing both take their rectangles from Layout.
 */
#include "objects/track_bar.h"

#include "engine/integer_text.h"
#include "objects/buttons.h"
#include "objects/colors.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "objects/shape_painter.h"

#include <QMouseEvent>
#include <QPainter>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

const ObjectClassRegistration kTrackBar({
    .type = ObjectType::TrackBar,
    .name = "TQuarvelTrackBar",
    .make = MakeObject<TQuarvelTrackBar>,
    .events = kInputEvents,
});

// Lengths beyond this are held here: no track is longer than a page.
constexpr int kMaxLength = 1 << 16;

// The push-button frames of the track (pushed in) and the thumb (raised).
void DrawButtonFrame(QPainter& painter, const QRect& rect, bool pushed, const QColor& face) {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const QColor white = ToQColor(kWhite);
    const QColor black = ToQColor(kBlack);
    const QColor light = ToQColor(kSilver);
    const QColor shadow(0x80, 0x80, 0x80);
    // Two nested one-pixel rings make the bevel; swapping dark and light between them turns raised
    // into sunken.
    if (pushed) {
        DrawFrame3D(painter, rect, shadow, white, 1);
        DrawFrame3D(painter, rect.adjusted(1, 1, -1, -1), black, light, 1);
    } else {
        DrawFrame3D(painter, rect, white, black, 1);
        DrawFrame3D(painter, rect.adjusted(1, 1, -1, -1), light, shadow, 1);
    }
    // The rings take two pixels on each side: a 10-pixel width leaves 6 for the face, and a width
    // of 4 or less leaves nothing to fill.
    const QRect inside = rect.adjusted(2, 2, -2, -2);
    if (inside.width() > 0 && inside.height() > 0) {
        painter.fillRect(inside, face);
    }
}

} // namespace

TQuarvelTrackBar::TQuarvelTrackBar(QWidget* parent)
    : TQuarvelInputObj(parent, KeyGroup::Actions | KeyGroup::Hint | KeyGroup::ObjAction |
                                   KeyGroup::VarName) {
    setDrawMode(true, true);
    setCursor(Qt::PointingHandCursor);
}

bool TQuarvelTrackBar::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::Align:
        if (line.integer == 0 || line.integer == 1) { // other values are ignored
            setOrientation(static_cast<TrackBarOrientation>(line.integer));
        }
        return true;
    case Key::InitState:
        // Kept unclamped, since the Min and Max lines may still follow; OM_START fits it to the
        // final range.
        initialValue_ = line.integer;
        return true;
    case Key::Min:
        setMinimum(line.integer);
        return true;
    case Key::Max:
        setMaximum(line.integer);
        return true;
    case Key::ThumbSize:
        setThumbHeight(line.integer);
        return true;
    case Key::TrackSize:
        setTrackWidth(line.integer);
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

// Takes 64 bits so that a caller can add a step to a value at the 32-bit limit without overflow
// before it is clamped.
void TQuarvelTrackBar::setValue(std::int64_t value) {
    const std::int32_t clamped = ClampToRange(range_, value);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    // During a drag the value is stored silently; mouseReleaseEvent does the notifying.
    if (!dragging_) {
        update();
        notify();
    }
}

void TQuarvelTrackBar::setMinimum(std::int32_t minimum) {
    if (minimum == range_.minimum) {
        return;
    }
    range_ = WithMinimum(range_, minimum);
    rangeChanged();
}

void TQuarvelTrackBar::setMaximum(std::int32_t maximum) {
    if (maximum == range_.maximum) {
        return;
    }
    range_ = WithMaximum(range_, maximum);
    rangeChanged();
}

void TQuarvelTrackBar::rangeChanged() {
    // While the keys are read nothing is told: the start publishes the value.
    if (BeingRead()) {
        value_ = ClampToRange(range_, value_);
    } else {
        // Passing the current value through the setter notifies only if the new range moves it:
        // with value 8, lowering the maximum from 10 to 5 gives 5 and a notice, while a maximum of
        // 9 gives none.
        setValue(value_);
    }
    // Needed even when the value stays, because the thumb's place depends on the range too.
    update();
}

void TQuarvelTrackBar::setThumbHeight(int length) {
    length = std::clamp(length, 0, kMaxLength);
    if (length != thumbHeight_) {
        thumbHeight_ = length;
        update();
    }
}

void TQuarvelTrackBar::setTrackWidth(int width) {
    width = std::clamp(width, 0, kMaxLength);
    if (width != trackWidth_) {
        trackWidth_ = width;
        update();
    }
}

void TQuarvelTrackBar::setOrientation(TrackBarOrientation orientation) {
    if (orientation != orientation_) {
        orientation_ = orientation;
        update();
    }
}

TrackBarLayout TQuarvelTrackBar::Layout() const {
    return LayOutTrackBar(size(), orientation_, trackWidth_, thumbHeight_, range_, value_);
}

// Writes the variable and, unless starting up, runs ChangeAction.
void TQuarvelTrackBar::notify() {
    // The variable is written before the change is posted, so that the action finds the new value
    // in it.
    writeVariable(std::to_string(value_));
    postChange();
}

std::vector<const std::string*> TQuarvelTrackBar::searchedScripts() const {
    return {&ChangeAction(), &EnterAction(), &ExitAction()};
}

int TQuarvelTrackBar::objectMessage(const ObjectMessage& message) {
    if (message.id == OM_START) {
        startRange_ = range_;
        // Assigned directly and written below without notify, so starting up does not post a
        // change; the variable is written even if the value was already the same.
        value_ = ClampToRange(range_, initialValue_);
        writeVariable(std::to_string(value_));
        update();
    } else if (isBoundVariable(message) && !dragging_) {
        // Text that is not an integer counts as the minimum: "abc" in a range of 1 to 5 gives 1.
        // The value is set without notify, so a notice is not answered with another write to the
        // variable.
        const std::int32_t value =
            engine::ParseInteger(noticeValue(message)).value_or(range_.minimum);
        const std::int32_t clamped = ClampToRange(range_, value);
        if (clamped != value_) {
            value_ = clamped;
            update();
        }
    }
    return TQuarvelInputObj::objectMessage(message);
}

// No outline and no fill of its own: the track and the thumb are all.
void TQuarvelTrackBar::PaintObject(QPainter&) {}

void TQuarvelTrackBar::paintContent(QPainter& painter) {
    const TrackBarLayout layout = Layout();
    const QColor face = ToQColor(FillColor());
    DrawButtonFrame(painter, layout.track, true, face);
    DrawButtonFrame(painter, layout.thumb, false, face);
    if (!isEnabled()) {
        const QColor silver = ToQColor(kSilver);
        const bool vertical = orientation_ == TrackBarOrientation::Vertical;
        // QRect's right and bottom are the last pixels inside, hence the + 1 at the start and none
        // in the length. With the thumb's right at 19 and the track's right at 99, the part after
        // it starts at 20 and is 80 wide. On a vertical bar "before" lies below the thumb.
        const QRect before =
            vertical ? QRect(layout.track.left(), layout.thumb.bottom() + 1, layout.track.width(),
                             layout.track.bottom() - layout.thumb.bottom())
                     : QRect(layout.track.left(), layout.track.top(),
                             layout.thumb.left() - layout.track.left(), layout.track.height());
        const QRect after =
            vertical ? QRect(layout.track.left(), layout.track.top(), layout.track.width(),
                             layout.thumb.top() - layout.track.top())
                     : QRect(layout.thumb.right() + 1, layout.track.top(),
                             layout.track.right() - layout.thumb.right(), layout.track.height());
        DrawGreyCheckerboard(painter, before, silver);
        DrawGreyCheckerboard(painter, after, silver);
        DrawGreyCheckerboard(painter, layout.thumb, silver);
    }
}

int TQuarvelTrackBar::alongTrack(QPoint point) const {
    return orientation_ == TrackBarOrientation::Vertical ? point.y() : point.x();
}

void TQuarvelTrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    mouseIsDown_ = true;
    const QPoint point = event->position().toPoint();
    const QRect thumb = Layout().thumb;
    if (thumb.contains(point)) {
        dragging_ = true;
        // Remembers where within the thumb it was gripped, so it does not jump under the pointer.
        // Gripped at 43 with its left edge at 40, grab_ is 3; a move to 60 then asks for the value
        // of an edge at 57.
        grab_ = alongTrack(point) -
                (orientation_ == TrackBarOrientation::Vertical ? thumb.top() : thumb.left());
        return;
    }
    setValue(std::int64_t{value_} + StepTowards(point, thumb, orientation_));
}

void TQuarvelTrackBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    const std::int32_t value = DraggedValue(alongTrack(event->position().toPoint()) - grab_, size(),
                                            orientation_, thumbHeight_, range_);
    if (value != value_) {
        // Set directly, because setValue neither paints nor writes while dragging_ is on. A move
        // that rounds to the same value is skipped, so the variable is not written again.
        value_ = value;
        repaint();
        writeVariable(std::to_string(value_));
    }
}

void TQuarvelTrackBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (dragging_) {
        // Cleared before notify, so that whatever the notice sets off finds the drag over and
        // setValue works normally again.
        dragging_ = false;
        notify();
    }
    mouseIsDown_ = false;
}

} // namespace quarvel::objects
