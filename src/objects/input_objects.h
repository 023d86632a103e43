#pragma once
// Input objects: edit field (type 9), list box (10), combo box (11) and
// track bar (16), with all their keys. Their inner controls build on this;
// until then they paint the base shape.

#include "objects/quarvel_obj.h"

#include <cstdint>
#include <string>

namespace quarvel::objects {

// The key groups of edit fields, list boxes and combo boxes.
inline constexpr KeyGroups kInputKeys = KeyGroup::Font | KeyGroup::Actions | KeyGroup::Hint |
                                        KeyGroup::Text | KeyGroup::ObjAction | KeyGroup::HotKey |
                                        KeyGroup::VarName;

// Shared by the classes whose action is ChangeAction and whose events come
// deferred from an inner control.
class TQuarvelInputObj : public TQuarvelObj {
public:
    TQuarvelInputObj(QWidget* parent, KeyGroups keys) : TQuarvelObj(parent) { acceptKeys(keys); }
    const std::string& ChangeAction() const { return MainAction(); }
};

class TQuarvelEditField : public TQuarvelInputObj {
public:
    explicit TQuarvelEditField(QWidget* parent) : TQuarvelInputObj(parent, kInputKeys) {}
    bool WordWrap() const { return wordWrap_; }
    bool ScrollBar() const { return scrollBar_; }
    int MaxLength() const { return maxLength_; }
    const std::string& EditMask() const { return editMask_; }
    bool MultiLine() const { return multiLine_; }
    int CharCase() const { return charCase_; }
    bool Password() const { return password_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    bool wordWrap_ = false;
    bool scrollBar_ = false;
    int maxLength_ = 0;
    std::string editMask_;
    bool multiLine_ = false;
    int charCase_ = 0; // normal, upper, lower
    bool password_ = false;
};

class TQuarvelListBox : public TQuarvelInputObj {
public:
    explicit TQuarvelListBox(QWidget* parent) : TQuarvelInputObj(parent, kInputKeys) {}
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;
    int VariableType() const { return variableType_; }
    bool Sorted() const { return sorted_; }
    bool MultiSelect() const { return multiSelect_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    int variableType_ = 0; // text, index
    bool sorted_ = false;
    bool multiSelect_ = false;
};

class TQuarvelComboBox : public TQuarvelInputObj {
public:
    explicit TQuarvelComboBox(QWidget* parent) : TQuarvelInputObj(parent, kInputKeys) {}
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;
    int VariableType() const { return variableType_; }
    bool Sorted() const { return sorted_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    int variableType_ = 0;
    bool sorted_ = false;
};

class TQuarvelTrackBar : public TQuarvelInputObj {
public:
    explicit TQuarvelTrackBar(QWidget* parent);
    int Orientation() const { return orientation_; }
    int InitialValue() const { return initialValue_; }
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int ThumbHeight() const { return thumbHeight_; }
    int TrackWidth() const { return trackWidth_; }

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;

private:
    int orientation_ = 0; // horizontal, vertical
    int initialValue_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    int thumbHeight_ = 20;
    int trackWidth_ = 4;
};

} // namespace quarvel::objects
