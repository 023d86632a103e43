/*
 * Shows a speech balloon at a screen point and waits until it is dismissed. The form measures its
 * wrapped text, takes a placement for that size and builds one outline from both, which serves as
 * the window's mask and as the painted shape. Size and placement have to be set by `pointAt`
 * before anything is drawn, since the outline and the text area are worked out from them on each
 * call.
 */
#include "dialogs/balloon_form.h"

#include "dialogs/dialog_font.h"
#include "dialogs/headless_dialogs.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace quarvel::dialogs {
namespace {

constexpr int kTextFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
// The widest a balloon's text runs before it wraps.
constexpr int kMaxTextWidth = 400;

// A QPointer goes null by itself when the form is deleted, by whichever owner, so the next balloon
// may then open.
QPointer<TPopUpBalloonForm>& OpenBalloon() {
    static QPointer<TPopUpBalloonForm> open;
    return open;
}

} // namespace

TPopUpBalloonForm::TPopUpBalloonForm(QWidget* owner, const QString& text)
    : TPopUpPalette(owner), text_(text) {
    setFont(DialogFont());
}

void TPopUpBalloonForm::pointAt(QPoint tip) {
    const QFontMetrics metrics(font());
    const QRect measured =
        metrics.boundingRect(QRect(0, 0, kMaxTextWidth, 10000), kTextFlags | Qt::AlignLeft, text_);
    // Stem room is added on one side only: text measuring 100 x 20 gives a window of 116 x 52.
    const QSize size(measured.width() + 2 * kXOffset, measured.height() + 2 * kYOffset + kStemSize);
    resize(size);
    placement_ = PlaceBalloon(tip, size, WorkArea(parentWidget()));
    // Has to follow both the resize and the new placement, because `outline` reads them.
    const QPolygon shape = outline().toFillPolygon().toPolygon();
    if (!HeadlessDialogs()) {
        setMask(QRegion(shape));
    }
    move(placement_.topLeft);
}

QPainterPath TPopUpBalloonForm::outline() const {
    const bool stemOnTop = placement_.stem == StemSide::Top;
    QRectF body(0, stemOnTop ? kStemSize : 0, width() - 1, height() - kStemSize - 1);
    QPainterPath path;
    path.addRoundedRect(body, kCornerSize / 2.0, kCornerSize / 2.0);
    const double tipX = width() / 2.0 + placement_.stemOffset;
    QPolygonF stem;
    if (stemOnTop) {
        stem << QPointF(tipX, 0) << QPointF(tipX - kStemWidth, kStemSize + 1)
             << QPointF(tipX + kStemWidth, kStemSize + 1);
    } else {
        // The base lies one pixel inside the body, so that `united` yields a single shape: at
        // height 52 the body ends at 35 and the base is at 34.
        const double base = height() - kStemSize - 2;
        stem << QPointF(tipX, height() - 1) << QPointF(tipX - kStemWidth, base)
             << QPointF(tipX + kStemWidth, base);
    }
    QPainterPath stemPath;
    stemPath.addPolygon(stem);
    stemPath.closeSubpath();
    return path.united(stemPath);
}

// Undoes the margins added in `pointAt`: a 116 x 52 window gives back the 100 x 20 of the text,
// starting at y 24 with the stem on top, else at 8.
QRect TPopUpBalloonForm::textRect() const {
    const int top = placement_.stem == StemSide::Top ? kStemSize : 0;
    return QRect(kXOffset, top + kYOffset, width() - 2 * kXOffset,
                 height() - kStemSize - 2 * kYOffset);
}

void TPopUpBalloonForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPath(outline());
    painter.setPen(Qt::black);
    painter.drawText(textRect(), kTextFlags | Qt::AlignHCenter | Qt::AlignVCenter, text_);
}

QString TPopUpBalloonForm::headlessLine() const {
    return QStringLiteral("popup: balloon | ") + FlatText(text_);
}

void ShowBalloon(QWidget* owner, QPoint tip, const QString& text) {
    if (OpenBalloon()) {
        return;
    }
    // On the heap: the owner may close while the balloon runs, taking it along.
    QPointer<TPopUpBalloonForm> form = new TPopUpBalloonForm(owner, text);
    OpenBalloon() = form;
    form->pointAt(tip);
    form->Popup(form->placement().topLeft);
    // Null if the owner has already destroyed the form, and deleting null does nothing.
    delete form.data();
}

} // namespace quarvel::dialogs
