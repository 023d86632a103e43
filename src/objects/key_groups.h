#pragma once
// Key groups: the families of object keys that several classes take with the
// same meaning. A class declares the groups it accepts in its constructor
// (`TQuarvelObj::acceptKeys`); the base applies them, so a class's own key
// switch holds only the keys that are its own. The keys every object has
// (NAME=, X=, Y=, W=, H=, the outline and fill keys, VISIBLE=, ENABLED=,
// TABORDER=) need no group.

#include "pubdef/key_table.h"

#include <cstdint>

namespace quarvel::objects {

enum class KeyGroup : std::uint32_t {
    // TEXTCOLOR=, FONT=, FONTSIZE=, FONTSTYLE= (low four bits), FONTCHARSET=.
    Font = 1u << 0,
    // OBJENTERACTION= and OBJEXITACTION=: `EnterAction` and `ExitAction`, the
    // mouse actions that RunEnterAction and RunExitAction take.
    Actions = 1u << 1,
    // HINT=: the hint, shown with its variables replaced.
    Hint = 1u << 2,
    // TEXT= as a caption (`Txt` drawn through `PrepareCaption`): the base
    // repaints the object when a variable its caption shows changes.
    Caption = 1u << 3,
    // TEXT= as the object's content (items, initial text, rich text): the
    // class reacts to variable changes itself.
    Text = 1u << 4,
    // OBJACTION=: the object's main action (ClickAction, ChangeAction,
    // TimerAction or BeforeAction by class), the one RunClickAction takes.
    ObjAction = 1u << 5,
    // KEY=: the 16-bit hot key.
    HotKey = 1u << 6,
    // VARNAME=: the variable the object is bound to (with brackets).
    VarName = 1u << 7,
};

class KeyGroups {
public:
    constexpr KeyGroups() = default;
    constexpr KeyGroups(KeyGroup group) : bits_(static_cast<std::uint32_t>(group)) {}
    constexpr bool has(KeyGroup group) const {
        return (bits_ & static_cast<std::uint32_t>(group)) != 0;
    }
    constexpr bool intersects(KeyGroups other) const { return (bits_ & other.bits_) != 0; }
    constexpr KeyGroups operator|(KeyGroups other) const { return Bits(bits_ | other.bits_); }
    constexpr bool operator==(const KeyGroups&) const = default;

private:
    static constexpr KeyGroups Bits(std::uint32_t bits) {
        KeyGroups groups;
        groups.bits_ = bits;
        return groups;
    }
    std::uint32_t bits_ = 0;
};

constexpr KeyGroups operator|(KeyGroup a, KeyGroup b) {
    return KeyGroups(a) | KeyGroups(b);
}

// The groups a key belongs to (TEXT= to both caption and text); none for a
// key of no group.
constexpr KeyGroups KeyGroupsOf(pubdef::Key key) {
    using pubdef::Key;
    switch (key) {
    case Key::TextColor:
    case Key::Font:
    case Key::FontSize:
    case Key::FontStyle:
    case Key::FontCharset:
        return KeyGroup::Font;
    case Key::ObjEnterAction:
    case Key::ObjExitAction:
        return KeyGroup::Actions;
    case Key::Hint:
        return KeyGroup::Hint;
    case Key::Text:
        return KeyGroup::Caption | KeyGroup::Text;
    case Key::ObjAction:
        return KeyGroup::ObjAction;
    case Key::HotKey:
        return KeyGroup::HotKey;
    case Key::VarName:
        return KeyGroup::VarName;
    default:
        return {};
    }
}

} // namespace quarvel::objects
