/*
 * Asks the user for a password and reports whether it was accepted, refused or cancelled. In
 * headless mode the prompt is printed and a prepared answer is compared here; with a QApplication,
 * the form receives the expected text and its own outcome is returned unchanged.
 */
#include "dialogs/ask_password.h"

#include "dialogs/dialog_font.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/password_form.h"
#include "dialogs/query_box.h"
#include "platform/codepage.h"
#include "platform/shown_lines.h"

#include <QApplication>

namespace quarvel::dialogs {

PasswordOutcome AskPassword(std::string_view expected, const PasswordTexts& texts) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const QString title = codePage.toUnicode(texts.title);
    const QString message = platform::ShownLines(codePage.toUnicode(texts.message));

    std::optional<std::string> entry;
    if (HeadlessDialogs()) {
        PrintHeadlessDialog(title, message,
                            codePage.toUnicode(texts.ok) + u'|' + codePage.toUnicode(texts.cancel));
        entry = TakeAnswer();
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        TPasswordEntryForm form(texts, std::string(expected), QApplication::activeWindow());
        form.exec();
        return form.outcome();
    }
    // OK stays disabled while the entry is empty.
    if (!entry || entry->empty()) {
        return PasswordOutcome::Cancelled;
    }
    if (codePage.equalsNoCase(*entry, expected)) {
        return PasswordOutcome::Accepted;
    }
    QueryBox(texts.title, texts.error, texts.ok, texts.alertImage);
    return PasswordOutcome::Refused;
}

} // namespace quarvel::dialogs
