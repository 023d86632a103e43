#include "dialogs/sticky_note_form.h"

#include "dialogs/dialog_font.h"
#include "dialogs/popup_geometry.h"

#include <QPainter>
#include <QPointer>

namespace quarvel::dialogs {
namespace {

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

QPointer<TPopUpStickyNoteForm>& OpenNote() {
    static QPointer<TPopUpStickyNoteForm> open;
    return open;
}

} // namespace

TPopUpStickyNoteForm::TPopUpStickyNoteForm(QWidget* owner, const QString& text)
    : TPopUpPalette(owner), text_(text) {
    setFont(DialogFont());
    const QRect screen = WorkArea(owner);
    const QFontMetrics metrics(font());
    QRect measured = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, text_);
    int width = measured.width() + 2 * kOffset;
    const int widest = screen.width() - kShadowSize - 10;
    if (widest < width) {
        // Too wide for the screen: the text wraps at the screen's width.
        width = widest;
        measured = metrics.boundingRect(QRect(0, 0, screen.width() - 2 * kOffset, 100000),
                                        kTextFlags, text_);
    }
    resize(width, measured.height() + 2 * kOffset + kShadowSize);
}

void TPopUpStickyNoteForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect note(0, 0, width() - 1, height() - kShadowSize - 1);
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawRect(note);
    // The shadow: every other pixel in the button-shadow colour, the page
    // showing through between them.
    const QRect shadow(4, height() - kShadowSize, width() - 8, kShadowSize);
    painter.fillRect(shadow, palette().color(QPalette::Window));
    painter.fillRect(shadow, QBrush(palette().color(QPalette::Dark), Qt::Dense4Pattern));
    painter.setPen(palette().color(QPalette::ToolTipText));
    // The text takes the width it was measured at (the outline's last pixel
    // column included), so it wraps only where the measuring wrapped it.
    painter.drawText(QRect(kOffset, kOffset, width() - 2 * kOffset,
                           height() - kShadowSize - 2 * kOffset),
                     kTextFlags | Qt::AlignLeft | Qt::AlignVCenter, text_);
}

QString TPopUpStickyNoteForm::headlessLine() const {
    return QStringLiteral("popup: note | ") + FlatText(text_);
}

void ShowStickyNote(QWidget* owner, const QRect& page, int x, int y, int displayTime,
                    const QString& text) {
    if (OpenNote()) {
        return;
    }
    QPointer<TPopUpStickyNoteForm> form = new TPopUpStickyNoteForm(owner, text);
    OpenNote() = form;
    form->setDisplayTime(displayTime);
    form->Popup(PlaceInPage(x, y, form->size(), page, TPopUpPalette::WorkArea(owner)));
    delete form.data();
}

} // namespace quarvel::dialogs
