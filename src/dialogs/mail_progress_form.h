#pragma once
// `TMailProgressForm`: the small window SendMail shows while a message is
// sent: a prompt, a bar from 0 to 100 and a Cancel button. It is shown
// without waiting (stay-on-top, centred on the screen); Cancel, Escape and
// the close box all count as Cancel.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quarvel::dialogs {

class TMailProgressForm : public QDialog {
public:
    // Texts are Unicode; "|" in the prompt starts a new line.
    TMailProgressForm(const QString& caption, const QString& prompt, const QString& cancel,
                      int maximum, QWidget* parent = nullptr);

    // Moves the bar; false once the user has cancelled.
    bool update(int position);
    bool cancelled() const { return cancelled_; }

    QLabel* prompt() const { return prompt_; }
    QProgressBar* progressBar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void reject() override;

private:
    void layOut();

    QLabel* prompt_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

} // namespace quarvel::dialogs
