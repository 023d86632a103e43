/*
 * Ties an input object to its variable: which notices concern it, how values are written and when
 * events are posted. Writes go to the host at once, while change and mouse events are deferred and
 * skipped while it starts up.
 */
#include "objects/input_objects.h"

#include "objects/object_host.h"
#include "platform/codepage.h"

namespace quarvel::objects {

bool TQuarvelInputObj::isBoundVariable(const ObjectMessage& message) const {
    return message.id == OM_VARIABLECHANGED && !VarName().empty() &&
           platform::CurrentCodePage().equalsNoCase(message.variableName, VarName());
}

const std::string& TQuarvelInputObj::noticeValue(const ObjectMessage& message) {
    // Static, because the returned reference must outlive the call.
    static const std::string kEmpty;
    return message.value != nullptr ? *message.value : kEmpty;
}

void TQuarvelInputObj::watchedVariables(std::vector<std::string>& upperNames) const {
    TQuarvelObj::watchedVariables(upperNames);
    std::string_view name = VarName();
    // Names are listed without brackets: "[Name]" is added as "NAME", and "[]" adds nothing.
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (!name.empty()) {
        upperNames.push_back(platform::CurrentCodePage().upper(name));
    }
}

void TQuarvelInputObj::writeVariable(std::string_view value) {
    if (!VarName().empty()) {
        Host().setVariable(VarName(), value);
    }
}

void TQuarvelInputObj::postChange() {
    if (!Host().startingUp()) {
        postDeferredEvent(kDeferredChange);
    }
}

void TQuarvelInputObj::clearVariableWhenSwitching() {
    if (Host().switchingPublication()) {
        writeVariable({});
    }
}

void TQuarvelInputObj::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kDeferredMouseEnter);
    }
}

void TQuarvelInputObj::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isEnabled() && !Host().startingUp()) {
        postDeferredEvent(kDeferredMouseLeave);
    }
}

} // namespace quarvel::objects
