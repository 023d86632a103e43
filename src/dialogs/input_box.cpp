/*
 * Shows a prompt with one edit line and returns the entered text as code page bytes. ShowInputBox
 * converts the incoming bytes to Unicode first, then either answers from the headless queue or
 * runs TInputBoxForm and converts its text back. The form creates its children, connects the
 * buttons to the QDialog results and positions everything by hand from font measurements.
 */
#include "dialogs/input_box.h"

#include "dialogs/dialog_font.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/headless_dialogs.h"
#include "platform/codepage.h"
#include "platform/shown_lines.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace quarvel::dialogs {
namespace {

constexpr int kMargin = 12;
constexpr int kEditWidth = 269;

} // namespace

TInputBoxForm::TInputBoxForm(const QString& title, const QString& prompt, const QString& text,
                             const QString& ok, const QString& cancel, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setFont(DialogFont());
    setWindowFlags(kFixedDialogFlags);
    prompt_ = new QLabel(prompt, this);
    // Left to detect the format itself, a QLabel would render a prompt that looks like HTML as
    // markup.
    prompt_->setTextFormat(Qt::PlainText);
    edit_ = new QLineEdit(text, this);
    ok_ = new QPushButton(ok, this);
    // As the default button, OK is also pressed by Enter in the edit.
    ok_->setDefault(true);
    cancel_ = new QPushButton(cancel, this);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the font and all children are set, because the layout reads their size hints and
    // captions.
    layOut();
    // With everything selected, the first key typed replaces the suggested text.
    edit_->selectAll();
    edit_->setFocus();
}

QString TInputBoxForm::text() const {
    return edit_->text();
}

// The prompt at 12,12, the edit 8 below it, the two buttons centred 12 below
// the edit; the form as wide as the wider of edit and prompt plus margins.
void TInputBoxForm::layOut() {
    const QFontMetrics metrics(font());
    const QSize promptSize = prompt_->sizeHint();
    prompt_->setGeometry(kMargin, kMargin, promptSize.width(), promptSize.height());
    // QRect::bottom() is top + height - 1, hence the + 1. A prompt 13 high has its bottom at 24,
    // so the edit starts at 33.
    const int editTop = prompt_->geometry().bottom() + 1 + 8;
    const int editHeight = edit_->sizeHint().height();
    // A prompt 300 wide gives max(293, 324) = 324, and the edit then grows to 300 as well.
    const int clientWidth = std::max(kEditWidth + 2 * kMargin, promptSize.width() + 2 * kMargin);
    edit_->setGeometry(kMargin, editTop, clientWidth - 2 * kMargin, editHeight);

    const int buttonWidth = std::max(metrics.horizontalAdvance(ok_->text()),
                                     metrics.horizontalAdvance(cancel_->text())) +
                            16;
    const int buttonHeight = std::max(25, metrics.height() + 4);
    const int buttonTop = editTop + editHeight + 12;
    // The 4 on either side of the middle leaves a gap of 8 between two buttons of equal width.
    ok_->setGeometry(clientWidth / 2 - buttonWidth - 4, buttonTop, buttonWidth, buttonHeight);
    cancel_->setGeometry(clientWidth / 2 + 4, buttonTop, buttonWidth, buttonHeight);
    setFixedSize(clientWidth, buttonTop + buttonHeight + 12);
}

std::optional<std::string> ShowInputBox(std::string_view title, std::string_view prompt,
                                        std::string_view text, std::string_view ok,
                                        std::string_view cancel) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const QString titleText = codePage.toUnicode(title);
    const QString promptText = platform::ShownLines(codePage.toUnicode(prompt));
    const QString okText = codePage.toUnicode(ok);
    const QString cancelText = codePage.toUnicode(cancel);

    if (HeadlessDialogs()) {
        PrintHeadlessDialog(titleText, promptText, okText + u'|' + cancelText);
        // The answer goes back as it is, without code page conversion, and the suggested text is
        // not used. An empty answer is still a value here, distinct from a cancel.
        return TakeAnswer();
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return std::nullopt;
    }
    TInputBoxForm form(titleText, promptText, codePage.toUnicode(text), okText, cancelText,
                       QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return codePage.fromUnicode(form.text());
}

} // namespace quarvel::dialogs
