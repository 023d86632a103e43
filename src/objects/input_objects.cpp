#include "objects/input_objects.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

const std::string* TQuarvelInputObj::actionText(ActionHandler handler) const {
    if (handler == ActionHandler::RunClickAction) {
        return &changeAction_;
    }
    return TQuarvelObj::actionText(handler);
}

bool TQuarvelInputObj::applyInputKey(const KeyLine& line) {
    if (applyFontKey(line) || applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::Text:
        setTxt(line.text);
        return true;
    case Key::ObjAction:
        changeAction_ = line.text;
        return true;
    case Key::HotKey:
        hotKey_ = line.integer & 0xFFFF;
        return true;
    case Key::VarName:
        varName_ = line.text;
        return true;
    default:
        return false;
    }
}

bool TQuarvelEditField::applyKey(const KeyLine& line) {
    if (applyInputKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::WordWrap:
        wordWrap_ = line.boolean;
        return true;
    case Key::ScrollBar:
        scrollBar_ = line.boolean;
        return true;
    case Key::EditLen:
        maxLength_ = line.integer;
        return true;
    case Key::EditMask:
        editMask_ = line.text;
        return true;
    case Key::EditMultiLine:
        multiLine_ = line.boolean;
        return true;
    case Key::EditCase:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            charCase_ = line.integer;
        }
        return true;
    case Key::EditPassword:
        password_ = line.boolean;
        if (password_) {
            editMask_.clear(); // a password field shows "*" and has no mask
        }
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

bool TQuarvelListBox::applyKey(const KeyLine& line) {
    if (applyInputKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::VarType:
        variableType_ = line.integer;
        return true;
    case Key::Sorted:
        sorted_ = line.boolean;
        return true;
    case Key::MultiSelect:
        multiSelect_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

// List, combo and picture objects draw only the outline around their inner
// control.
void TQuarvelListBox::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

bool TQuarvelComboBox::applyKey(const KeyLine& line) {
    if (applyInputKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::VarType:
        variableType_ = line.integer;
        return true;
    case Key::Sorted:
        sorted_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

void TQuarvelComboBox::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

TQuarvelTrackBar::TQuarvelTrackBar(QWidget* parent) : TQuarvelInputObj(parent) {
    setDrawMode(true, true);
}

bool TQuarvelTrackBar::applyKey(const KeyLine& line) {
    if (applyActionKey(line) || applyHintKey(line)) {
        return true;
    }
    switch (line.number) {
    case Key::ObjAction:
        changeAction_ = line.text;
        return true;
    case Key::VarName:
        varName_ = line.text;
        return true;
    case Key::Align:
        if (line.integer == 0 || line.integer == 1) { // other values are ignored
            orientation_ = line.integer;
        }
        return true;
    case Key::InitState:
        initialValue_ = line.integer;
        return true;
    case Key::Min:
        minimum_ = line.integer;
        if (maximum_ < minimum_) {
            maximum_ = minimum_ + 1;
        }
        return true;
    case Key::Max:
        maximum_ = line.integer;
        if (maximum_ < minimum_) {
            minimum_ = maximum_ - 1;
        }
        return true;
    case Key::ThumbSize:
        thumbHeight_ = line.integer;
        return true;
    case Key::TrackSize:
        trackWidth_ = line.integer;
        return true;
    default:
        return TQuarvelObj::applyKey(line);
    }
}

} // namespace quarvel::objects
