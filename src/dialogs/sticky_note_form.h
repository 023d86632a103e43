#pragma once
// `TPopUpStickyNoteForm`: a note in the tooltip colour with a dithered
// shadow strip below it.

#include "dialogs/popup_palette.h"

namespace quarvel::dialogs {

class TPopUpStickyNoteForm final : public TPopUpPalette {
public:
    static constexpr int kOffset = 8;
    static constexpr int kShadowSize = 5;

    TPopUpStickyNoteForm(QWidget* owner, const QString& text);
    QString headlessLine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void popupKey(QKeyEvent&) override { endPopup(PopupResult::Ok); }

private:
    QString text_;
};

// `ShowStickyNote`: the note at x, y of `page` (screen rectangle; -1
// centres) for `displayTime`; ignored while a note is open.
void ShowStickyNote(QWidget* owner, const QRect& page, int x, int y, int displayTime,
                    const QString& text);

} // namespace quarvel::dialogs
