/*
 * Registers two object classes with their event wiring and takes the publication keys that belong
 * to each. A key reaches applyOwnKey first; one it does not take falls to the base, whose false
 * answer lets applyKey go on to the group and common keys. The values land in plain fields read
 * through accessors. Events follow the wiring given here to a handler, whose text comes from
 * actionText.
 */
#include "objects/picture_objects.h"

#include "objects/object_factory.h"

#include <cstdlib>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

const ObjectClassRegistration kPicture({
    .type = ObjectType::Picture,
    .name = "TQuarvelPicture",
    .make = MakeObject<TQuarvelPicture>,
    .events = Wire(
        {{E::Click, H::RunClickAction}, kMouseEnterRunsEnterAction, kMouseLeaveRunsExitAction}),
});
const ObjectClassRegistration kAnimator({
    .type = ObjectType::Animator,
    .name = "TQuarvelAnimator",
    .make = MakeObject<TQuarvelAnimator>,
    .events = Wire({{E::Click, H::RunClickAction},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction,
                    {E::DonePlaying, H::RunDoneAction}}),
});

} // namespace

// Accepting ObjAction lets the base store the click text and return it for RunClickAction;
// setClickable lets a mouse release raise Click at all. The wired click needs both.
TQuarvelPicture::TQuarvelPicture(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Actions | KeyGroup::Hint | KeyGroup::ObjAction);
    setClickable(true);
}

bool TQuarvelPicture::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        imageFile_ = line.text;
        return true;
    case Key::ScrollBar:
        scrollBars_ = line.boolean;
        return true;
    case Key::PictStyle:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            paintMode_ = line.integer;
        }
        // A style outside 0 to 2 still counts as taken: the earlier mode stays and no other key
        // group is tried.
        return true;
    case Key::PictTransColor:
        transColor_ = line.integer;
        return true;
    case Key::PictMousePan:
        mouseScrollable_ = line.boolean;
        return true;
    case Key::PictZoomFactor:
        // The sign goes first, then the floor applies: -250 gives 250, 4 gives 10.
        zoomFactor_ = std::max(10, std::abs(line.integer));
        return true;
    case Key::Opacity:
        // Held to 1..32: 0 gives 1 and 100 gives 32.
        opacity_ = std::clamp(line.integer, 1, 32);
        return true;
    case Key::Centered:
        centered_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

// Drops whatever fill the base's PaintObject chose, so the fill properties never colour the
// picture's area and only the outline is drawn.
void TQuarvelPicture::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

TQuarvelAnimator::TQuarvelAnimator(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::Actions | KeyGroup::Hint | KeyGroup::ObjAction);
    setClickable(true);
}

bool TQuarvelAnimator::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        imageFile_ = line.text;
        return true;
    case Key::AutoStart:
        autoStart_ = line.boolean;
        return true;
    case Key::ObjDoneAction:
        doneAction_ = line.text;
        return true;
    case Key::LoopTimes:
        loopCount_ = line.integer;
        return true;
    case Key::AutoSize:
        autoSizing_ = line.boolean;
        return true;
    case Key::AutoRewind:
        autoRewind_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

const std::string* TQuarvelAnimator::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunDoneAction) {
        return &doneAction_;
    }
    return TQuarvelObj::actionText(handler);
}

} // namespace quarvel::objects
