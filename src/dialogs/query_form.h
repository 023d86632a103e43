#pragma once
// `TQueryForm`: the modal window behind QueryBox.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <string_view>

class QLabel;

namespace quarvel::dialogs {

class TQueryForm : public QDialog {
public:
    // `captions` holds one entry per button field; `showButtons` is false for
    // an empty caption list (one empty field, no button).
    // `picture` names the publication's picture; empty or unreadable gives
    // the built-in sign.
    TQueryForm(const QString& title, const QString& message, const QStringList& captions,
               bool showButtons, std::string_view picture = {}, QWidget* parent = nullptr);

    // The 1-based number of the button that closed the form; 0 otherwise.
    int chosenButton() const { return chosen_; }

private:
    void layOut(const QString& message, const QStringList& captions, bool showButtons,
                std::string_view pictureName);

    QWidget* sign_ = nullptr;
    QLabel* prompt_ = nullptr;
    int chosen_ = 0;
};

} // namespace quarvel::dialogs
