#pragma once
// `TPopUpMenuForm`: the popup menu. One item per line, "-" a separator,
// "&" before a letter its key. The mouse selects the item under it and a
// click chooses it; Up, Down, Home and End move over the separators, Enter
// chooses, a key letter chooses its item after a short pause, any other
// key beeps. Taller than the main window, it becomes scrollable.

#include "dialogs/popup_palette.h"

#include <QStringList>

class QListWidget;

namespace quarvel::dialogs {

class TPopUpMenuForm final : public TPopUpPalette {
public:
    static constexpr int kTextInset = 10;
    static constexpr int kItemHeight = 18;
    static constexpr int kFrame = 2;

    // `maxHeight`: the main window's client height.
    TPopUpMenuForm(QWidget* owner, QStringList items, int maxHeight);
    // The chosen item's number from 1, 0 when none is selected.
    int selectedItem() const;
    QString headlessLine() const override;

protected:
    void takeHeadlessAnswer(const std::optional<std::string>& answer) override;
    void popupKey(QKeyEvent& event) override;
    void mouseMovedOutside() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void select(int row);

    QStringList items_;
    QListWidget* list_ = nullptr;
    int headlessChoice_ = 0;
    bool headless_ = false;
};

// `ShowPopUpMenu`: the menu at `at` (screen; -1 on an axis centres it on
// `client`, the main window's client area in screen coordinates). The
// chosen item (0: none) and the number of items. A request while a menu is
// open closes that one and counts as dismissed; no items only beeps.
struct MenuOutcome {
    int item = 0;
    int itemCount = 0;
};
MenuOutcome ShowPopUpMenu(QWidget* owner, QPoint at, const QRect& client, const QString& items);

} // namespace quarvel::dialogs
