#include "objects/picture_objects.h"

#include <cstdlib>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

TQuarvelPicture::TQuarvelPicture(QWidget* parent) : TQuarvelObj(parent) {
    setClickable(true);
}

bool TQuarvelPicture::applyKey(const KeyLine& line) {
    if (applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::FileName:
        imageFile_ = line.text;
        return true;
    case Key::ObjAction:
        clickAction_ = line.text;
        return true;
    case Key::ScrollBar:
        scrollBars_ = line.boolean;
        return true;
    case Key::PictStyle:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            paintMode_ = line.integer;
        }
        return true;
    case Key::PictTransColor:
        transColor_ = line.integer;
        return true;
    case Key::PictMousePan:
        mouseScrollable_ = line.boolean;
        return true;
    case Key::PictZoomFactor:
        zoomFactor_ = std::max(10, std::abs(line.integer));
        return true;
    case Key::Opacity:
        opacity_ = std::clamp(line.integer, 1, 32);
        return true;
    case Key::Centered:
        centered_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

const std::string* TQuarvelPicture::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunClickAction) {
        return &clickAction_;
    }
    return TQuarvelObj::actionText(handler);
}

void TQuarvelPicture::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

TQuarvelAnimator::TQuarvelAnimator(QWidget* parent) : TQuarvelObj(parent) {
    setClickable(true);
}

bool TQuarvelAnimator::applyKey(const KeyLine& line) {
    if (applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::FileName:
        imageFile_ = line.text;
        return true;
    case Key::ObjAction:
        clickAction_ = line.text;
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
        return TQuarvelObj::applyKey(line);
    }
}

const std::string* TQuarvelAnimator::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunClickAction) {
        return &clickAction_;
    }
    if (handler == ActionHandler::RunDoneAction) {
        return &doneAction_;
    }
    return TQuarvelObj::actionText(handler);
}

} // namespace quarvel::objects
