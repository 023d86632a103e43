/*
 * Registers the timer and the media player with their event wiring, fixes their initial drawing
 * and visibility, and stores their key lines in fields. The player's done, cancel and play scripts
 * have a second step: its events are wired to handlers, and actionText gives the script text that
 * belongs to a handler. Keys and handlers not treated here go to the base class.
 */
#include "objects/timer_media.h"

#include "objects/object_factory.h"

#include <cstdlib>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

constexpr int kTimerSize = 32;

const ObjectClassRegistration kTimer({
    .type = ObjectType::Timer,
    .name = "TQuarvelTimer",
    .make = MakeObject<TQuarvelTimer>,
    .events = Wire({{E::Timer, H::RunClickAction}}),
});
// The last three handlers have their scripts in fields of this class, so each needs its case in
// actionText; the others fall through to the base there.
const ObjectClassRegistration kMediaPlayer({
    .type = ObjectType::MediaPlayer,
    .name = "TQuarvelMediaPlayer",
    .make = MakeObject<TQuarvelMediaPlayer>,
    .events = Wire({{E::Click, H::RunClickAction},
                    kMouseEnterRunsEnterAction,
                    kMouseLeaveRunsExitAction,
                    {E::DonePlaying, H::RunDoneAction},
                    {E::Cancel, H::RunCancelAction},
                    {E::Play, H::RunPlayAction}}),
});

} // namespace

TQuarvelTimer::TQuarvelTimer(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::ObjAction);
    // Always 32 by 32 pixels and invisible.
    resize(kTimerSize, kTimerSize);
    setNeverShown();
}

bool TQuarvelTimer::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::AutoStart:
        autoStart_ = line.boolean;
        return true;
    case Key::Interval:
        // The sign is dropped: -250 gives 250. INT32_MIN has no positive counterpart in 32 bits,
        // so it is held at INT32_MAX instead of overflowing.
        interval_ = line.integer == INT32_MIN ? INT32_MAX : std::abs(line.integer);
        return true;
    case Key::AutoStop:
        autoStop_ = line.boolean;
        return true;
    // Consumed without effect, so the base class never gets to apply a stored size or visibility
    // over what the constructor set.
    case Key::W:
    case Key::H:
    case Key::Visible:
        return true; // size and visibility are fixed
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

TQuarvelMediaPlayer::TQuarvelMediaPlayer(QWidget* parent) : TQuarvelObj(parent) {
    // VARNAME= names the variable of its position track bar.
    acceptKeys(KeyGroup::Actions | KeyGroup::ObjAction | KeyGroup::VarName);
    setDrawMode(false, true); // never drawn through the page
    setClickable(true);
}

bool TQuarvelMediaPlayer::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::FileName:
        fileName_ = line.text;
        return true;
    case Key::PictStyle:
        // With paintMode_ at its initial 1, a line holding 2 changes it to 2, while 3 or -1 leaves
        // it at 1. The key counts as handled either way.
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            paintMode_ = line.integer;
        }
        return true;
    case Key::ShowControls:
        showControls_ = line.boolean;
        return true;
    case Key::LoopPlayback:
        loop_ = line.boolean;
        return true;
    case Key::ObjDoneAction:
        doneAction_ = line.text;
        return true;
    case Key::ObjCancelAction:
        cancelAction_ = line.text;
        return true;
    case Key::ObjPlayAction:
        playAction_ = line.text;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

// Returns the address of the member itself, not a copy, so the pointer is good only while the
// object lives and shows later changes of the script. An unset script gives a pointer to an empty
// string, not null.
const std::string* TQuarvelMediaPlayer::actionText(ActionHandler handler) const {
    switch (handler) {
    case ActionHandler::RunDoneAction:
        return &doneAction_;
    case ActionHandler::RunCancelAction:
        return &cancelAction_;
    case ActionHandler::RunPlayAction:
        return &playAction_;
    default:
        return TQuarvelObj::actionText(handler);
    }
}

} // namespace quarvel::objects
