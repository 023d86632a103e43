/*
 * Two text widgets that put entered text through the field's case, its character filter and, on
 * the single line, its input mask. Pasted, dropped and input-method text meets in insertAtCursor;
 * typed keys are checked in keyPressEvent. Masked editing works on a copy: state() reads text,
 * cursor and selection, the mask alters the copy, and show() puts it back. Drops are refused until
 * the owner sets drops().accepting.
 */
#include "objects/edit_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QProxyStyle>
#include <QTextBlock>
#include <QValidator>

namespace quarvel::objects {

namespace {

// Password fields show "*" for every character.
class PasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return '*';
        }
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// Letters typed or pasted into an unmasked field take its case.
class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase charCase, QObject* parent) : QValidator(parent), case_(charCase) {}
    // QLineEdit takes over the rewritten input, so the case changes without anything being
    // refused: "ab1" under Upper becomes "AB1".
    State validate(QString& input, int&) const override {
        input = InCase(input, case_);
        return Acceptable;
    }

private:
    CharCase case_;
};

// Enter, Tab and Backspace also carry text, but control characters, which isPrint() turns down, so
// they stay commands.
bool IsTyping(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() ||
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// Plain text is taken as a copy while drops are accepted; nothing else is.
void OfferDrop(QDragMoveEvent* event, const DropRule& rule) {
    if (rule.accepting && event->mimeData()->hasText()) {
        // Forcing a copy keeps a source that offers a move from deleting its own text.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// A null string means there is nothing to take; the drop handlers test for it with isNull().
QString DroppedText(const QMimeData* data) {
    return data != nullptr && data->hasText() ? data->text() : QString();
}

} // namespace

// The result can be longer than the input: "ß" in upper case is "SS".
QString InCase(const QString& text, CharCase charCase) {
    switch (charCase) {
    case CharCase::Upper:
        return text.toUpper();
    case CharCase::Lower:
        return text.toLower();
    case CharCase::Normal:
        break;
    }
    return text;
}

// --- single line -------------------------------------------------------------------

MaskedLineEdit::MaskedLineEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    // No focus until the owner sets a policy of its own.
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    setDragEnabled(false);
}

void MaskedLineEdit::setEditMask(const EditMask& mask) {
    mask_ = mask;
    // Needs mask_ assigned already, since setCharCase decides by it whether to install a
    // validator.
    setCharCase(charCase_); // a mask does the case itself
    if (!mask_.isEmpty()) {
        // Replaces any length set earlier, and comes before setText, which cuts at the current
        // maximum.
        setMaxLength(mask_.length());
        setText(mask_.conform(text()));
    }
}

void MaskedLineEdit::setCharCase(CharCase charCase) {
    charCase_ = charCase;
    // setValidator does not delete the validator it replaces, so the old one is deleted here, and
    // only after the edit has let go of it. Any validator on this edit is therefore taken to be
    // its own.
    const QValidator* old = validator();
    setValidator(mask_.isEmpty() && charCase != CharCase::Normal ? new CaseValidator(charCase, this)
                                                                 : nullptr);
    delete old;
}

void MaskedLineEdit::setPassword(bool password) {
    // The style is made once and stays when the password is switched off, as the echo mode alone
    // decides whether text is hidden. setStyle takes no ownership, hence the parent.
    if (password && dynamic_cast<PasswordStyle*>(style()) == nullptr) {
        auto* passwordStyle = new PasswordStyle();
        passwordStyle->setParent(this);
        setStyle(passwordStyle);
    }
    setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

QString MaskedLineEdit::cased(const QString& text) const {
    return InCase(text, charCase_);
}

QString MaskedLineEdit::filtered(const QString& text) const {
    if (!filter_) {
        return text;
    }
    QString kept;
    for (const QChar c : text) {
        if (filter_(c)) {
            kept += c;
        }
    }
    return kept;
}

// A snapshot: the mask changes only this copy, and the widget stays as it was until show().
EditMask::Edit MaskedLineEdit::state() const {
    EditMask::Edit edit{text(), cursorPosition()};
    if (hasSelectedText()) {
        edit.selectionStart = selectionStart();
        edit.selectionLength = static_cast<int>(selectedText().size());
    }
    return edit;
}

void MaskedLineEdit::show(const EditMask::Edit& edit) {
    // setText moves the cursor to the end, so the cursor is set after it.
    if (edit.text != text()) {
        setText(edit.text);
    }
    setCursorPosition(edit.cursor);
}

void MaskedLineEdit::insertAtCursor(const QString& text) {
    // Case comes first so that the filter sees the character that will be stored: "ÿ" may be in a
    // code page that lacks its upper case "Ÿ".
    const QString kept = filtered(cased(text));
    if (mask_.isEmpty()) {
        insert(kept);
        return;
    }
    EditMask::Edit edit = state();
    if (mask_.insert(edit, kept) == 0 && !text.isEmpty()) {
        QApplication::beep();
    }
    show(edit);
}

void MaskedLineEdit::keyPressEvent(QKeyEvent* event) {
    // Handled ahead of the mask test, because QLineEdit's own paste would go round the filter.
    if (event == QKeySequence::Paste) {
        insertAtCursor(QApplication::clipboard()->text());
        return;
    }
    if (mask_.isEmpty()) {
        // Only the filter is checked here; the validator sees to the case once QLineEdit has
        // inserted the character.
        if (IsTyping(event) && filtered(event->text()) != event->text()) {
            QApplication::beep();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    EditMask::Edit edit = state();
    bool taken = true;
    if (event == QKeySequence::Cut) {
        // copy() reads the widget's selection, which is still there because clearSelection works
        // on the snapshot.
        copy();
        taken = mask_.clearSelection(edit);
    } else if (event->key() == Qt::Key_Backspace) {
        taken = mask_.backspace(edit);
    } else if (event->key() == Qt::Key_Delete) {
        taken = mask_.deleteForward(edit);
    } else if (event == QKeySequence::Undo || event == QKeySequence::Redo) {
        return; // the mask keeps no history of its own
    } else if (IsTyping(event)) {
        const QString kept = filtered(cased(event->text()));
        // A character the filter drops counts as refused, just like one the mask has no place for,
        // and both beep.
        taken = !kept.isEmpty() && mask_.insert(edit, kept) > 0;
    } else {
        QLineEdit::keyPressEvent(event); // moving, selecting, copying
        return;
    }
    if (!taken) {
        QApplication::beep();
    }
    show(edit);
}

void MaskedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    // With nothing to enforce, QLineEdit handles composition itself. Otherwise only committed text
    // is taken, and the preedit text is not shown.
    if (mask_.isEmpty() && !filter_ && charCase_ == CharCase::Normal) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty()) {
        insertAtCursor(event->commitString());
    }
    event->accept();
}

void MaskedLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    OfferDrop(event, drops_);
}

void MaskedLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    OfferDrop(event, drops_);
}

void MaskedLineEdit::dropEvent(QDropEvent* event) {
    const QString text = DroppedText(event->mimeData());
    if (!drops_.accepting || text.isNull()) {
        event->ignore();
        return;
    }
    // insertAtCursor replaces a selection, so it is cleared first and the drop adds text at the
    // pointer instead.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertAtCursor(text);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// --- multiple lines -------------------------------------------------------------------

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    // Tab moves on to the next widget instead of entering a tab character.
    setTabChangesFocus(true);
}

QString MultiLineEdit::fitting(const QString& text) const {
    QString kept;
    for (const QChar c : InCase(text, charCase_)) {
        if (c == u'\r') {
            continue; // line breaks come as LF alone on screen
        }
        // Line feeds bypass the filter, which judges only the characters of the text.
        if (!filter_ || c == u'\n' || filter_(c)) {
            kept += c;
        }
    }
    if (maxLength_ > 0) {
        const QTextCursor cursor = textCursor();
        // The variable counts a line break as CR LF.
        const auto length = [](const QString& s) { return s.size() + s.count(u'\n'); };
        // The selection is about to be replaced, so its length counts as free. With a maximum of
        // 10, the text "ab\ncd" (6) and "cd" selected (2), room is 6; "wxyz\nz" counts 7 and loses
        // its last character. Text already over the limit can make room negative, and then nothing
        // is kept.
        const qsizetype room =
            maxLength_ - (length(toPlainText()) -
                          length(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n')));
        while (!kept.isEmpty() && length(kept) > room) {
            kept.chop(1);
        }
    }
    return kept;
}

void MultiLineEdit::insertAtCursor(const QString& text) {
    const QString kept = fitting(text);
    if (kept.isEmpty() && !text.isEmpty()) {
        QApplication::beep();
        return;
    }
    // textCursor() is a copy, but inserting through it edits the document and replaces the
    // selection, as fitting() assumed.
    textCursor().insertText(kept);
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
    // Enter is tested by key because its text is a control character that IsTyping rejects.
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (IsTyping(event) || (newLine && !(event->modifiers() & Qt::ControlModifier))) {
        insertAtCursor(newLine ? QStringLiteral("\n") : event->text());
        ensureCursorVisible();
        return;
    }
    // Movement, deletion and undo are left to Qt; a paste made there returns through
    // insertFromMimeData and so is still filtered.
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        insertAtCursor(event->commitString());
    }
    event->accept();
}

bool MultiLineEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText();
}

void MultiLineEdit::insertFromMimeData(const QMimeData* source) {
    insertAtCursor(DroppedText(source));
}

void MultiLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    OfferDrop(event, drops_);
}

void MultiLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    OfferDrop(event, drops_);
}

void MultiLineEdit::dropEvent(QDropEvent* event) {
    const QString text = DroppedText(event->mimeData());
    if (!drops_.accepting || text.isNull()) {
        event->ignore();
        return;
    }
    // Setting a plain cursor also drops the selection, so the dropped text replaces nothing.
    setTextCursor(cursorForPosition(event->position().toPoint()));
    insertAtCursor(text);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace quarvel::objects
