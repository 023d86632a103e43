/*
 * Decides whether the main window may close by testing hooks in sequence. The script comes last,
 * so it never runs for a close that an earlier step refused.
 */
#include "shell/close_query.h"

#include "platform/codepage.h"

namespace quarvel::shell {

bool ShutdownActionAllowsClose(const CloseQueryHooks& hooks) {
    // Without an action, or a way to run it, the variable is not touched.
    if (hooks.shutdownAction.empty() || !hooks.runScript) {
        return true;
    }
    if (hooks.setVariable) {
        hooks.setVariable(kShutdownStatusVariable, "TRUE");
    }
    hooks.runScript(hooks.shutdownAction);
    std::optional<std::string> status;
    if (hooks.getVariable) {
        status = hooks.getVariable(kShutdownStatusVariable);
    }
    if (hooks.deleteVariable) {
        hooks.deleteVariable(kShutdownStatusVariable);
    }
    // Having no value to read back counts as a veto, just like a text other than "TRUE".
    return status.has_value() && platform::CurrentCodePage().equalsNoCase(*status, "TRUE");
}

bool RunCloseQuery(const CloseQueryHooks& hooks) {
    if (hooks.mailInProgress && hooks.mailInProgress() && hooks.askCancelMail &&
        hooks.askCancelMail()) {
        return false;
    }
    if (hooks.screenSaverRun && hooks.screenSaverAllowsClose && !hooks.screenSaverAllowsClose()) {
        return false;
    }
    if (!hooks.exitPassword.empty() && hooks.askExitPassword &&
        !hooks.askExitPassword(hooks.exitPassword)) {
        return false;
    }
    return ShutdownActionAllowsClose(hooks);
}

} // namespace quarvel::shell
