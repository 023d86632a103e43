// The password form: OK only with an entry, one attempt, case ignored.
#include "dialogs/ask_password.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/password_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace quarvel::dialogs {
namespace {

// Drives the password form by typing into its edit and clicking its buttons, with "Secret" as the
// password to match. A click on OK settles the outcome at once, and a wrong entry also brings up a
// message box, which headless mode prints to stdout.
const PasswordTexts kTexts{"Lock", "Locked.|Type it.", "Password:", "Wrong!", "OK", "Cancel", ""};

TEST(PasswordForm, OkNeedsAnEntryAndTheRightOneOpensTheLock) {
    struct Row {
        const char* typed;
        PasswordOutcome outcome;
        const char* printed; // the wrong-password box, headless
    };
    const Row rows[] = {
        {"sEcReT", PasswordOutcome::Accepted, ""},
        {"guess", PasswordOutcome::Refused, "dialog: Lock | Wrong! | OK\n"},
    };
    for (const Row& row : rows) {
        // With no answers queued, the wrong-password box still prints its line and returns, so the
        // click below does not block.
        EnableHeadlessDialogs({});
        TPasswordEntryForm form(kTexts, "Secret");
        EXPECT_FALSE(form.okButton()->isEnabled());
        form.password()->setText(row.typed);
        EXPECT_TRUE(form.okButton()->isEnabled());
        EXPECT_EQ(form.password()->echoMode(), QLineEdit::Password);
        testing::internal::CaptureStdout();
        form.okButton()->click();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed) << row.typed;
        EXPECT_EQ(form.outcome(), row.outcome) << row.typed;
        EXPECT_EQ(form.lockOpen(), row.outcome == PasswordOutcome::Accepted);
        EXPECT_FALSE(form.isVisible());
    }
    TPasswordEntryForm cancelled(kTexts, "Secret");
    // The right password is typed here to show that Cancel decides the outcome whatever the edit
    // holds.
    cancelled.password()->setText("Secret");
    cancelled.cancelButton()->click();
    EXPECT_EQ(cancelled.outcome(), PasswordOutcome::Cancelled);
}

} // namespace
} // namespace quarvel::dialogs
