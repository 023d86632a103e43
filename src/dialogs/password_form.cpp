/*
 * Asks for a password once and reports the result through outcome(). confirm turns the entry into
 * code page bytes, compares it with expected_ and closes the form either way, as Accepted or
 * Refused; reject closes it as Cancelled. Accepted and Refused are set before the dialog ends, so
 * a caller should read outcome() to tell a refusal from a cancel, as both finish with
 * QDialog::Rejected.
 */
#include "dialogs/password_form.h"

#include "dialogs/ask_password.h"
#include "dialogs/dialog_font.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/query_box.h"
#include "platform/codepage.h"
#include "platform/shown_lines.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QThread>
#include <algorithm>

namespace quarvel::dialogs {
namespace {

constexpr int kLockSize = 32;
constexpr int kOpenPauseMs = 400;

// A round padlock, its shackle closed or lifted.
QPixmap Padlock(bool open) {
    QPixmap picture(kLockSize, kLockSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(96, 96, 96), 3));
    painter.setBrush(Qt::NoBrush);
    const int lift = open ? 5 : 0;
    // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse.
    // Its ends lie at y = 10 - lift, where the straight legs begin.
    painter.drawArc(QRect(9, 2 - lift, 14, 16), 0, 180 * 16);
    painter.drawLine(9, 10 - lift, 9, 14);
    // The open lock has no right leg: the shackle is raised by 5 and stays joined to the body on
    // the left only.
    if (!open) {
        painter.drawLine(23, 10, 23, 14);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 200, 0));
    painter.drawEllipse(QRect(5, 12, 22, 19));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(14, 18, 4, 4));
    painter.drawRect(QRect(15, 21, 2, 5));
    return picture;
}

// The entry shows one "*" for every character typed.
class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        // A line edit in password mode asks its style for the masking character; all other hints
        // go on to the base style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) {
            return '*';
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QString Text(std::string_view bytes) {
    return platform::CurrentCodePage().toUnicode(bytes);
}

} // namespace

// texts is kept by reference and read again in confirm, so it must outlive the form. The outcome
// starts as Cancelled, which holds for any ending that does not pass through confirm.
TPasswordEntryForm::TPasswordEntryForm(const PasswordTexts& texts, std::string expected,
                                       QWidget* parent)
    : QDialog(parent), texts_(texts), expected_(std::move(expected)),
      outcome_(PasswordOutcome::Cancelled) {
    setFont(DialogFont());
    setWindowTitle(Text(texts.title));
    setWindowFlags(kFixedDialogFlags);
    lock_ = new QLabel(this);
    lock_->setPixmap(Padlock(false));
    const QString message = platform::ShownLines(Text(texts.message));
    message_ = new QLabel(message, this);
    message_->setTextFormat(Qt::PlainText);
    prompt_ = new QLabel(Text(texts.prompt), this);
    prompt_->setTextFormat(Qt::PlainText);
    password_ = new QLineEdit(this);
    auto* echo = new StarEchoStyle;
    // QWidget::setStyle does not take ownership, so the edit is made the parent and deletes the
    // style along with itself.
    echo->setParent(password_);
    password_->setStyle(echo);
    password_->setEchoMode(QLineEdit::Password);
    bevel_ = new QFrame(this);
    bevel_->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    ok_ = new QPushButton(Text(texts.ok), this);
    ok_->setDefault(true);
    // textChanged fires only on a change, so the state for the empty edit has to be set by hand.
    ok_->setEnabled(false);
    cancel_ = new QPushButton(Text(texts.cancel), this);
    connect(password_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    connect(ok_, &QPushButton::clicked, this, &TPasswordEntryForm::confirm);
    connect(cancel_, &QPushButton::clicked, this, &TPasswordEntryForm::reject);
    layOut();
    password_->setFocus();
}

// The lock and the message on top; the prompt row and the buttons in two
// bands below, all centred.
void TPasswordEntryForm::layOut() {
    const QFontMetrics metrics(font());
    const int b = std::max(metrics.horizontalAdvance(ok_->text()),
                           metrics.horizontalAdvance(cancel_->text())) +
                  16;
    const int h = std::max(25, metrics.height() + 4);
    const QSize messageSize = message_->sizeHint();
    const int lockHeight = std::max(kLockSize, messageSize.height());
    // A message taller than the lock stretches the picture to its own height, so a message 52 high
    // gives a lock of 32 by 52.
    if (lockHeight > kLockSize) {
        lock_->setScaledContents(true);
    }
    const int editWidth = 153;
    const int editHeight = password_->sizeHint().height();
    const QSize promptSize = prompt_->sizeHint();
    const int row = promptSize.width() + editWidth + 4;
    // The widest of three rows decides. With a message of 200, a prompt of 60 and buttons of 60
    // the candidates are 264, 241 and 144, so the form is 264 wide.
    const int clientWidth = std::max({kLockSize + messageSize.width() + 32, row + 24, 2 * b + 24});
    // The 36 is 18 above the edit and 18 below it; the 18 in the positions further down must
    // match.
    const int passwordPanel = editHeight + 36;
    const int buttonPanel = h + 24;
    lock_->setGeometry(12, 12, kLockSize, lockHeight);
    message_->setGeometry(12 + kLockSize + 8, 12, messageSize.width(), messageSize.height());
    const int panelTop = 12 + lockHeight + 12;
    const int promptLeft = clientWidth / 2 - row / 2;
    password_->setGeometry(promptLeft + promptSize.width() + 4, panelTop + 18, editWidth,
                           editHeight);
    prompt_->setGeometry(promptLeft, panelTop + 18 + (editHeight - promptSize.height()) / 2,
                         promptSize.width(), promptSize.height());
    const int buttonPanelTop = panelTop + passwordPanel;
    bevel_->setGeometry(0, buttonPanelTop, clientWidth, 2);
    const int buttonTop = buttonPanelTop + 12;
    ok_->setGeometry(clientWidth / 2 - b - 4, buttonTop, b, h);
    cancel_->setGeometry(clientWidth / 2 + 4, buttonTop, b, h);
    // The 24 stands for the margins of 12 above and below the lock, which neither panel height
    // includes.
    setFixedSize(clientWidth, lockHeight + passwordPanel + buttonPanel + 24);
}

void TPasswordEntryForm::confirm() {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const std::string entry = codePage.fromUnicode(password_->text());
    // The button is disabled for an empty edit, but confirm is public and can be called directly.
    // An empty entry leaves the form open and does not use up the attempt.
    if (entry.empty()) {
        return;
    }
    if (codePage.equalsNoCase(entry, expected_)) {
        open_ = true;
        lock_->setPixmap(Padlock(true));
        // repaint draws at once; a queued update would wait for the event loop, which the sleep
        // holds up.
        lock_->repaint();
        QThread::msleep(kOpenPauseMs); // the open lock shows before the form goes
        outcome_ = PasswordOutcome::Accepted;
        QDialog::accept();
        return;
    }
    // Set before the message appears, so that a reject arriving from then on keeps the refusal.
    outcome_ = PasswordOutcome::Refused;
    QueryBox(texts_.title, texts_.error, texts_.ok, texts_.alertImage);
    // Ends the dialog through the base class, without passing through the reject override.
    QDialog::done(QDialog::Rejected);
}

void TPasswordEntryForm::reject() {
    if (outcome_ != PasswordOutcome::Refused) {
        outcome_ = PasswordOutcome::Cancelled;
    }
    QDialog::reject();
}

} // namespace quarvel::dialogs
