#pragma once
// `TInputBoxForm` and `ShowInputBox`: a prompt with one edit line, behind
// the InputBox command and the e-mail server prompt.

#include <QDialog>
#include <optional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvel::dialogs {

class TInputBoxForm : public QDialog {
public:
    TInputBoxForm(const QString& title, const QString& prompt, const QString& text,
                  const QString& ok, const QString& cancel, QWidget* parent = nullptr);
    QString text() const;

    QLabel* prompt() const { return prompt_; }
    QLineEdit* editBox() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void layOut();

    QLabel* prompt_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The edited text after OK; none after Cancel or Escape. Texts are
// publication bytes; "|" in the prompt starts a new line.
//
// Under --headless the box prints its line (buttons OK|Cancel) and takes the
// next --answer as the typed text; no answer left counts as Cancel.
std::optional<std::string> ShowInputBox(std::string_view title, std::string_view prompt,
                                        std::string_view text, std::string_view ok,
                                        std::string_view cancel);

} // namespace quarvel::dialogs
