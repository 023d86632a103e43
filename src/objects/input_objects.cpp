#include "objects/input_objects.h"

#include "objects/object_host.h"
#include "platform/codepage.h"

namespace quarvel::objects {

bool TQuarvelInputObj::isBoundVariable(const ObjectMessage& message) const {
    return message.id == OM_VARIABLECHANGED && !VarName().empty() &&
           platform::CurrentCodePage().equalsNoCase(message.variableName, VarName());
}

const std::string& TQuarvelInputObj::noticeValue(const ObjectMessage& message) {
    static const std::string kEmpty;
    return message.value != nullptr ? *message.value : kEmpty;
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
