#include "objects/timer_media.h"

#include <cstdlib>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

TQuarvelTimer::TQuarvelTimer(QWidget* parent) : TQuarvelObj(parent) {
    // Always 32 by 32 pixels and invisible.
    resize(32, 32);
    hide();
}

bool TQuarvelTimer::applyKey(const KeyLine& line) {
    switch (line.number) {
    case Key::ObjAction:
        timerAction_ = line.text;
        return true;
    case Key::AutoStart:
        autoStart_ = line.boolean;
        return true;
    case Key::Interval:
        interval_ = line.integer == INT32_MIN ? INT32_MAX : std::abs(line.integer);
        return true;
    case Key::AutoStop:
        autoStop_ = line.boolean;
        return true;
    case Key::W:
    case Key::H:
    case Key::Visible:
        return true; // size and visibility are fixed
    default:
        return TQuarvelObj::applyKey(line);
    }
}

const std::string* TQuarvelTimer::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunClickAction) {
        return &timerAction_;
    }
    return TQuarvelObj::actionText(handler);
}

TQuarvelMediaPlayer::TQuarvelMediaPlayer(QWidget* parent) : TQuarvelObj(parent) {
    setDrawMode(false, true); // never drawn through the page
    setClickable(true);
}

bool TQuarvelMediaPlayer::applyKey(const KeyLine& line) {
    if (applyActionKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::FileName:
        fileName_ = line.text;
        return true;
    case Key::ObjAction:
        clickAction_ = line.text;
        return true;
    case Key::VarName:
        varName_ = line.text;
        return true;
    case Key::PictStyle:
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
        return TQuarvelObj::applyKey(line);
    }
}

const std::string* TQuarvelMediaPlayer::actionText(ActionHandler handler) const {
    switch (handler) {
    case ActionHandler::RunClickAction:
        return &clickAction_;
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
