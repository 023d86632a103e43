#include "objects/input_objects.h"

#include "objects/object_factory.h"

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

// A change of the inner control runs ChangeAction.
constexpr EventWiring kInputEvents = Wire({{ObjectEvent::Change, ActionHandler::RunClickAction},
                                           kMouseEnterRunsEnterAction,
                                           kMouseLeaveRunsExitAction});

const ObjectClassRegistration kEditField({
    .type = ObjectType::EditField,
    .name = "TQuarvelEditField",
    .make = MakeObject<TQuarvelEditField>,
    .events = kInputEvents,
});
const ObjectClassRegistration kListBox({
    .type = ObjectType::ListBox,
    .name = "TQuarvelListBox",
    .make = MakeObject<TQuarvelListBox>,
    .events = kInputEvents,
});
const ObjectClassRegistration kComboBox({
    .type = ObjectType::ComboBox,
    .name = "TQuarvelComboBox",
    .make = MakeObject<TQuarvelComboBox>,
    .events = kInputEvents,
});
const ObjectClassRegistration kTrackBar({
    .type = ObjectType::TrackBar,
    .name = "TQuarvelTrackBar",
    .make = MakeObject<TQuarvelTrackBar>,
    .events = kInputEvents,
});

} // namespace

bool TQuarvelEditField::applyOwnKey(const KeyLine& line) {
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
        return TQuarvelObj::applyOwnKey(line);
    }
}

bool TQuarvelListBox::applyOwnKey(const KeyLine& line) {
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
        return TQuarvelObj::applyOwnKey(line);
    }
}

// List, combo and picture objects draw only the outline around their inner
// control.
void TQuarvelListBox::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

bool TQuarvelComboBox::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::VarType:
        variableType_ = line.integer;
        return true;
    case Key::Sorted:
        sorted_ = line.boolean;
        return true;
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

void TQuarvelComboBox::DrawShape(QPainter& painter, const Pen& pen, const Fill&) {
    TQuarvelObj::DrawShape(painter, pen, Fill::none());
}

TQuarvelTrackBar::TQuarvelTrackBar(QWidget* parent)
    : TQuarvelInputObj(parent, KeyGroup::Actions | KeyGroup::Hint | KeyGroup::ObjAction |
                                   KeyGroup::VarName) {
    setDrawMode(true, true);
}

bool TQuarvelTrackBar::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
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
        return TQuarvelObj::applyOwnKey(line);
    }
}

} // namespace quarvel::objects
