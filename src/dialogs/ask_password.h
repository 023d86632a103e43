#pragma once
// `AskPassword`: the start and exit password lock of a publication.

#include <string>
#include <string_view>

namespace quarvel::dialogs {

enum class PasswordOutcome { Accepted, Refused, Cancelled };

// The publication's texts for the dialog and its wrong-password box.
struct PasswordTexts {
    std::string title;   // L_PWORDTITLE
    std::string message; // L_PWORDMSG ("|" starts a new line)
    std::string prompt;  // L_PWORDPROMPT
    std::string error;   // L_PWORDERROR
    std::string ok;      // L_OK
    std::string cancel;  // L_CANCEL
    std::string alertImage;
};

// One attempt: the entry is compared with `expected` without regard to case;
// a wrong entry shows the wrong-password box and gives Refused.
//
// Under --headless the dialog prints its line (buttons OK|Cancel) and takes
// the next --answer as the typed password; no answer left is Cancelled.
PasswordOutcome AskPassword(std::string_view expected, const PasswordTexts& texts);

} // namespace quarvel::dialogs
