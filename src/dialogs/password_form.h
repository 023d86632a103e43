#pragma once
// `TPasswordEntryForm`: the start and exit password lock. A padlock beside
// the message, a prompt with a masked edit, and OK (enabled only while
// something is typed) and Cancel. One attempt per showing.

#include <QDialog>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvel::dialogs {

struct PasswordTexts;
enum class PasswordOutcome;

class TPasswordEntryForm : public QDialog {
public:
    TPasswordEntryForm(const PasswordTexts& texts, std::string expected, QWidget* parent = nullptr);

    PasswordOutcome outcome() const { return outcome_; }
    QLineEdit* password() const { return password_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The bevel line along the top of the button band.
    QFrame* buttonBevel() const { return bevel_; }
    // Whether the lock shows open (after the right password).
    bool lockOpen() const { return open_; }

    // The OK button: compares without regard to case.
    void confirm();

protected:
    void reject() override;

private:
    void layOut();

    const PasswordTexts& texts_;
    std::string expected_;
    PasswordOutcome outcome_;
    bool open_ = false;
    QLabel* lock_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QFrame* bevel_ = nullptr;
};

} // namespace quarvel::dialogs
