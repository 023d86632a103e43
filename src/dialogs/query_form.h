#pragma once
// `TQueryForm`: the modal window behind QueryBox.

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;

namespace quarvel::dialogs {

class TQueryForm : public QDialog {
public:
    // `captions` holds one entry per button field; `showButtons` is false for
    // an empty caption list (one empty field, no button).
    TQueryForm(const QString& title, const QString& message, const QStringList& captions,
               bool showButtons, QWidget* parent = nullptr);

    // The 1-based number of the button that closed the form; 0 otherwise.
    int chosenButton() const { return chosen_; }

private:
    void layOut(const QString& message, const QStringList& captions, bool showButtons);

    QLabel* sign_ = nullptr;
    QLabel* prompt_ = nullptr;
    int chosen_ = 0;
};

} // namespace quarvel::dialogs
