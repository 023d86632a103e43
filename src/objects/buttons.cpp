#include "objects/buttons.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

TQuarvelButton::TQuarvelButton(QWidget* parent) : TQuarvelObj(parent) {
    setClickable(true);
}

bool TQuarvelButton::applyKey(const KeyLine& line) {
    if (applyFontKey(line) || applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::Text:
        setTxt(line.text);
        return true;
    case Key::ObjAction:
        clickAction_ = line.text;
        return true;
    case Key::Align:
        alignment_ = line.integer;
        update();
        return true;
    case Key::HotKey:
        hotKey_ = line.integer & 0xFFFF;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

const std::string* TQuarvelButton::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunClickAction) {
        return &clickAction_;
    }
    return TQuarvelObj::actionText(handler);
}

TQuarvelPushBtn::TQuarvelPushBtn(QWidget* parent) : TQuarvelButton(parent) {}

bool TQuarvelPushBtn::applyKey(const KeyLine& line) {
    switch (line.number) {
    case Key::ObjRAction:
        rClickAction_ = line.text;
        return true;
    case Key::ImageStyle:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            imageStyle_ = line.integer;
            update();
        }
        return true;
    case Key::UpImage:
        upImage_ = line.text;
        return true;
    case Key::DownImage:
        downImage_ = line.text;
        return true;
    case Key::OverImage:
        overImage_ = line.text;
        return true;
    case Key::LibImage:
        libImage_ = line.text;
        return true;
    case Key::UpTransColor:
        upTrans_ = line.integer;
        return true;
    case Key::DownTransColor:
        downTrans_ = line.integer;
        return true;
    case Key::OverTransColor:
        overTrans_ = line.integer;
        return true;
    case Key::OverlayText:
        overlayText_ = line.boolean;
        return true;
    case Key::BevelWidth:
        bevelWidth_ = line.integer & 0xFF;
        return true;
    default:
        return TQuarvelButton::applyKey(line);
    }
}

const std::string* TQuarvelPushBtn::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunDoneAction) {
        return &rClickAction_;
    }
    return TQuarvelButton::actionText(handler);
}

TQuarvelStateButton::TQuarvelStateButton(QWidget* parent) : TQuarvelButton(parent) {
    alignment_ = 1;
    setDrawMode(true, true);
}

bool TQuarvelStateButton::applyKey(const KeyLine& line) {
    switch (line.number) {
    case Key::VarName:
        varName_ = line.text;
        return true;
    case Key::InitState:
        initialState_ = line.integer & 0xFF;
        return true;
    default:
        return TQuarvelButton::applyKey(line);
    }
}

} // namespace quarvel::objects
