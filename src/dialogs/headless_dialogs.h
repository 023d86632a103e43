#pragma once
// Dialogs without a person: under --headless every dialog prints one line on
// standard output and takes the next --answer instead of waiting.
//
//   dialog: TITLE | TEXT | BUTTONS
//
// Line breaks inside TEXT are written as the two characters "\n"; BUTTONS is
// the "|"-separated caption list as the dialog got it. With no answer left
// the dialog counts as closed without a choice.

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::dialogs {

// Switches the process to headless dialogs with the answers to give, in order.
void EnableHeadlessDialogs(std::vector<std::string> answers);
bool HeadlessDialogs();

// The next --answer, or none when all are used.
std::optional<std::string> TakeAnswer();

// The line for one dialog (without the final line break).
QString HeadlessDialogLine(const QString& title, const QString& text, const QString& buttons);

// Writes the line (UTF-8) on standard output and flushes it.
void PrintHeadlessDialog(const QString& title, const QString& text, const QString& buttons);

} // namespace quarvel::dialogs
