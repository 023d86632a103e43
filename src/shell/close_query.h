#pragma once
// The close query: the vetoes that may keep the main window open, asked in
// a fixed order, the first veto ending the query.
//
//   1. an e-mail is being sent and the user chooses to cancel closing
//   2. in the screen-saver run, the saver's password check refuses
//   3. an exit password is set and not given
//   4. a ShutdownAction runs and leaves [ShutdownStatus] other than "TRUE"
//
// Each step is a hook so that the mail, screen-saver and script layers plug
// in what they have; a hook left empty never vetoes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarvel::shell {

inline constexpr std::string_view kShutdownStatusVariable = "ShutdownStatus";

struct CloseQueryHooks {
    // True while an e-mail is being sent.
    std::function<bool()> mailInProgress;
    // Asks "Sending eMail. Do you want to cancel?"; true when the user
    // answers with the first button (which vetoes closing).
    std::function<bool()> askCancelMail;
    // The screen-saver run's password check; false vetoes. Only asked in
    // that run mode.
    bool screenSaverRun = false;
    std::function<bool()> screenSaverAllowsClose;
    // Empty: no exit password. Otherwise `askExitPassword` must accept it.
    std::string exitPassword;
    std::function<bool(const std::string& password)> askExitPassword;
    // Empty: no ShutdownAction.
    std::string shutdownAction;
    std::function<void(std::string_view name, std::string_view value)> setVariable;
    std::function<std::optional<std::string>(std::string_view name)> getVariable;
    std::function<void(std::string_view name)> deleteVariable;
    std::function<void(const std::string& script)> runScript;
};

// Runs the vetoes in order; true when the window may close.
bool RunCloseQuery(const CloseQueryHooks& hooks);

// Step 4 alone: sets [ShutdownStatus] to "TRUE", runs the action, reads the
// variable back (closing is allowed only on "TRUE", in any letter case) and
// deletes it.
bool ShutdownActionAllowsClose(const CloseQueryHooks& hooks);

} // namespace quarvel::shell
