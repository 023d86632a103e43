/*
 * Shows the progress of a running operation and records a request to stop it. The caller reports
 * positions through update, whose result tells it whether to go on; cancelling only sets
 * cancelled_ and leaves the window up. Nothing here runs the event loop, so a click on Cancel is
 * noticed only when events are processed elsewhere.
 */
#include "dialogs/mail_progress_form.h"

#include "dialogs/dialog_font.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace quarvel::dialogs {
namespace {

constexpr int kMargin = 12;
constexpr int kBarWidth = 250;

} // namespace

TMailProgressForm::TMailProgressForm(const QString& caption, const QString& prompt,
                                     const QString& cancel, int maximum, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont font = DialogFont();
    setFont(font);
    prompt_ = new QLabel(QString(prompt).replace(u'|', u'\n'), this);
    prompt_->setTextFormat(Qt::PlainText);
    // Only the prompt turns bold, and only with this font family; the window and the button keep
    // the regular font.
    if (font.family().compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        font.setBold(true);
        prompt_->setFont(font);
    }
    bar_ = new QProgressBar(this);
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so a maximum of 0 or less
    // becomes 1.
    bar_->setRange(0, std::max(1, maximum));
    bar_->setValue(0);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(cancel, this);
    cancel_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &TMailProgressForm::reject);
    layOut();
}

bool TMailProgressForm::update(int position) {
    if (!cancelled_) {
        // QProgressBar ignores values outside its range, so 120 with a maximum of 100 is shown as
        // 100. After a cancel the bar stays where it was.
        bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    }
    return !cancelled_;
}

// QDialog sends Escape and the close box through this virtual method too, so each way of
// cancelling ends here. The base method is not called, since it would hide the window.
void TMailProgressForm::reject() {
    // The window stays until SendMail closes it; the transfer stops first.
    cancelled_ = true;
    cancel_->setEnabled(false);
}

// The prompt at 12,12; the bar 8 below it and as wide as the window less
// 24; Cancel centred 12 below the bar; 12 below the button the window ends.
void TMailProgressForm::layOut() {
    const QSize promptSize = prompt_->sizeHint();
    prompt_->setGeometry(kMargin, kMargin, promptSize.width(), promptSize.height());
    const int clientWidth = std::max(kBarWidth + 2 * kMargin, promptSize.width() + 2 * kMargin);
    const int barTop = prompt_->geometry().bottom() + 1 + 8;
    const int barHeight = std::max(16, bar_->sizeHint().height());
    bar_->setGeometry(kMargin, barTop, clientWidth - 2 * kMargin, barHeight);
    const QFontMetrics metrics(cancel_->font());
    const int buttonWidth = metrics.horizontalAdvance(cancel_->text()) + 16;
    const int buttonHeight = std::max(25, metrics.height() + 4);
    const int buttonTop = barTop + barHeight + 12;
    cancel_->setGeometry((clientWidth - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    // The size must be fixed before the move below, which centres by width() and height().
    setFixedSize(clientWidth, buttonTop + buttonHeight + 12);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

} // namespace quarvel::dialogs
