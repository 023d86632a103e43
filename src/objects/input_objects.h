#pragma once
// What the input objects share: edit field (type 9, edit_field.h), list box
// (10, list_box.h), combo box (11, combo_box.h) and track bar (16,
// track_bar.h). Each keeps one variable in step with what it shows: a
// reader's change writes the variable at once and then runs ChangeAction
// through a deferred event; a script's change of the variable is shown
// without running it.

#include "objects/quarvel_obj.h"

#include <string>
#include <string_view>
#include <vector>

namespace quarvel::objects {

// The key groups of edit fields, list boxes and combo boxes.
inline constexpr KeyGroups kInputKeys = KeyGroup::Font | KeyGroup::Actions | KeyGroup::Hint |
                                        KeyGroup::Text | KeyGroup::ObjAction | KeyGroup::HotKey |
                                        KeyGroup::VarName;

// A change runs ChangeAction; the mouse runs the enter and exit actions.
inline constexpr EventWiring kInputEvents =
    Wire({{ObjectEvent::Change, ActionHandler::RunClickAction},
          kMouseEnterRunsEnterAction,
          kMouseLeaveRunsExitAction});

class TQuarvelInputObj : public TQuarvelObj {
public:
    TQuarvelInputObj(QWidget* parent, KeyGroups keys) : TQuarvelObj(parent) { acceptKeys(keys); }
    const std::string& ChangeAction() const { return MainAction(); }
    // The bound variable.
    void watchedVariables(std::vector<std::string>& upperNames) const override;

protected:
    // Whether `message` is OM_VARIABLECHANGED for the bound variable.
    bool isBoundVariable(const ObjectMessage& message) const;
    // The new value a variable notice carries (empty when it carries none).
    static const std::string& noticeValue(const ObjectMessage& message);
    // Writes the bound variable, when there is one.
    void writeVariable(std::string_view value);
    // Runs ChangeAction after the current event, unless starting up.
    void postChange();
    // OM_START while another publication is loaded in place of this one:
    // the bound variable starts empty.
    void clearVariableWhenSwitching();

    // The mouse's enter and leave come as deferred events, like the change.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Sets `syncing` for the lifetime of the guard.
class SyncGuard {
public:
    explicit SyncGuard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~SyncGuard() { flag_ = old_; }
    SyncGuard(const SyncGuard&) = delete;
    SyncGuard& operator=(const SyncGuard&) = delete;

private:
    bool& flag_;
    bool old_;
};

} // namespace quarvel::objects
