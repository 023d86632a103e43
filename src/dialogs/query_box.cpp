/*
 * Shows a message box, or answers it from the prepared answers when headless, and returns the
 * number of the button. The byte strings are first converted with the current code page, then both
 * ways use the same button count, so a number means the same button in either.
 */
#include "dialogs/query_box.h"

#include "dialogs/headless_dialogs.h"
#include "dialogs/query_form.h"
#include "platform/codepage.h"
#include "platform/shown_lines.h"

#include <QApplication>
#include <charconv>

namespace quarvel::dialogs {
namespace {

// Fields of a "|"-separated caption list; an empty list is one empty field.
QStringList ButtonFields(const QString& buttons) {
    QStringList fields = buttons.split(u'|');
    if (fields.size() > kMaxQueryButtons) {
        fields.resize(kMaxQueryButtons);
    }
    return fields;
}

// The whole text must be a number: with three buttons "2" gives 2, but "2x", "0" and "4" give 0.
// Without buttons every answer gives 0.
std::uint16_t AnswerAsButton(const std::optional<std::string>& answer, int buttonCount) {
    if (!answer) {
        return 0;
    }
    int number = 0;
    const char* begin = answer->data();
    const char* end = begin + answer->size();
    auto [stop, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || stop != end || number < 1 || number > buttonCount) {
        return 0;
    }
    return static_cast<std::uint16_t>(number);
}

} // namespace

std::uint16_t QueryBox(std::string_view title, std::string_view message, std::string_view buttons,
                       std::string_view picture) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const QString titleText = codePage.toUnicode(title);
    const QString messageText = platform::ShownLines(codePage.toUnicode(message));
    const QString buttonText = codePage.toUnicode(buttons);
    const QStringList captions = ButtonFields(buttonText);
    // Taken from the raw string, because the split list has one field even when there are no
    // buttons.
    const bool showButtons = !buttons.empty();
    const int buttonCount = showButtons ? static_cast<int>(captions.size()) : 0;

    if (HeadlessDialogs()) {
        PrintHeadlessDialog(titleText, messageText, buttonText);
        return AnswerAsButton(TakeAnswer(), buttonCount);
    }
    // Widgets cannot be created without a QApplication, so the box counts as closed without a
    // choice.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    TQueryForm form(titleText, messageText, captions, showButtons, picture,
                    QApplication::activeWindow());
    form.exec();
    return static_cast<std::uint16_t>(form.chosenButton());
}

} // namespace quarvel::dialogs
