/*
 * Keeps one inner edit, single-line or multi-line, in step with the object's variable. A change in
 * the edit reaches editChanged, which writes the variable and then calls postChange; a change of
 * the variable arrives as OM_VARIABLECHANGED and is shown under syncing_, which silences
 * editChanged. Keys being read only set fields, and setBeingRead(false) then builds and styles the
 * matching edit. Text is Unicode inside the edit and bytes in the font's code page outside it. The
 * event filter follows the focus, so that an unfinished mask can be returned to or abandoned.
 */
#include "objects/edit_field.h"

#include "objects/caption.h"
#include "objects/colors.h"
#include "objects/edit_field_layout.h"
#include "objects/object_factory.h"
#include "objects/object_host.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

const ObjectClassRegistration kEditField({
    .type = ObjectType::EditField,
    .name = "TQuarvelEditField",
    .make = MakeObject<TQuarvelEditField>,
    .events = kInputEvents,
});

constexpr std::int32_t kColorButtonShadow = kSystemColorBase | 16;

// Line breaks of any form as CR LF.
std::string WithCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result += "\r\n";
            // A CR LF pair is one break, so its LF is skipped: "a\rb\r\nc" becomes "a\r\nb\r\nc".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

// The field's value cut to what an edit holds, line breaks as CR LF. The cut
// comes first, so a 10 MB value costs no more than the part shown.
std::string ValueShown(std::string_view value) {
    // WithCrLf never shortens text, so 120,000 bytes of input are enough to fill the 60,000 kept.
    std::string text = WithCrLf(value.substr(0, 2 * static_cast<std::size_t>(kEditTextLimit)));
    if (text.size() > static_cast<std::size_t>(kEditTextLimit)) {
        text.resize(kEditTextLimit);
    }
    return text;
}

} // namespace

TQuarvelEditField::TQuarvelEditField(QWidget* parent) : TQuarvelInputObj(parent, kInputKeys) {
    setTabStopRule(TabStopRule::OnPage);
    setCursor(Qt::IBeamCursor);
    // Makes a single-line edit, as multiLine_ is still false. Methods such as mousePressEvent use
    // Edit() unchecked and rely on this.
    makeEdit();
}

bool TQuarvelEditField::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::WordWrap:
        wordWrap_ = line.boolean;
        return true;
    case Key::ScrollBar:
        scrollBar_ = line.boolean;
        return true;
    case Key::EditLen:
        // 0 stands for no length of its own; -5 becomes 0 and 100000 becomes 60000.
        maxLength_ = std::clamp(line.integer, 0, kEditTextLimit);
        return true;
    case Key::EditMask:
        editMask_ = line.text;
        return true;
    case Key::EditMultiLine:
        multiLine_ = line.boolean;
        return true;
    case Key::EditCase:
        if (line.integer >= 0 && line.integer <= 2) { // other values are ignored
            charCase_ = static_cast<objects::CharCase>(line.integer);
        }
        return true;
    case Key::EditPassword:
        password_ = line.boolean;
        if (password_) {
            editMask_.clear(); // a password field shows "*" and has no mask
        }
        return true;
    case Key::EditScrollBar:
        return true; // read and ignored
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

// Looked up on each call, not stored, so that it follows a change of the font's charset.
const platform::CodePage& TQuarvelEditField::codePage() const {
    return platform::CodePage::forCharset(Font().charset);
}

QWidget* TQuarvelEditField::Edit() const {
    return line_ != nullptr ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(multi_);
}

// The edit control of the current kind, made again when the kind changed.
void TQuarvelEditField::makeEdit() {
    // The text is carried over to the new edit, whichever kind it is.
    const QString old = Edit() != nullptr ? shownText() : QString();
    delete line_;
    delete multi_;
    line_ = nullptr;
    multi_ = nullptr;
    // A character is kept if it survives the trip to bytes and back; one the code page lacks does
    // not return as itself. The page is looked up at each call, so the filter needs no renewal
    // when the font changes.
    const CharacterFilter filter = [this](QChar c) {
        const QString one(c);
        return codePage().toUnicode(codePage().fromUnicode(one)) == one;
    };
    if (multiLine_) {
        multi_ = new MultiLineEdit(this);
        multi_->setCharacterFilter(filter);
        connect(multi_, &QPlainTextEdit::textChanged, this, [this] { editChanged(); });
    } else {
        line_ = new MaskedLineEdit(this);
        line_->setCharacterFilter(filter);
        connect(line_, &QLineEdit::textChanged, this, [this] { editChanged(); });
    }
    Edit()->installEventFilter(this);
    // A child made after its parent is on screen stays hidden until it is shown.
    Edit()->show();
    {
        // The signal is already connected, and putting the old text back must not count as a
        // change and write the variable.
        SyncGuard guard(syncing_);
        showText(old);
    }
    // The new widget has neither the field's look nor its focus policy, so both are applied again;
    // tabStop_ is kept for this.
    styleEdit();
    applyTabStop(tabStop_);
}

void TQuarvelEditField::setBeingRead(bool reading) {
    TQuarvelInputObj::setBeingRead(reading);
    if (!reading) {
        // Checked only once reading is over, so the place of the multi-line key among the others
        // does not matter.
        if ((multi_ != nullptr) != multiLine_) {
            makeEdit();
        }
        styleEdit();
    }
}

void TQuarvelEditField::styleEdit() {
    QWidget* edit = Edit();
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ToQColor(FillColor()));
    palette.setColor(QPalette::Text, ToQColor(Font().color));
    edit->setPalette(palette);
    edit->setFont(CaptionFont(Font()));
    if (line_ != nullptr) {
        // A shorter maximum or a new mask can alter the text, and that must not reach the variable
        // as a reader's change.
        SyncGuard guard(syncing_);
        mask_ = objects::EditMask::parse(codePage().toUnicode(editMask_));
        // Comes before setEditMask, which puts the mask's length in its place. Without a length
        // the limit is set outright, as QLineEdit's own default is 32767.
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : kEditTextLimit);
        line_->setCharCase(charCase_);
        line_->setEditMask(mask_);
        line_->setPassword(password_);
        if (QApplication::layoutDirection() == Qt::RightToLeft) {
            line_->setAlignment(Qt::AlignRight);
        }
    } else {
        // Here 0 is passed on as it is, since MultiLineEdit takes it as no limit.
        multi_->setMaxLength(maxLength_);
        multi_->setCharCase(charCase_);
        multi_->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        multi_->setVerticalScrollBarPolicy(scrollBar_ ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
        multi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The font may have changed, and the height of a single line depends on it.
    placeEdit();
}

void TQuarvelEditField::placeEdit() {
    if (Edit() == nullptr) {
        return;
    }
    if (multi_ != nullptr) {
        multi_->setGeometry(MultiLineEditRect(size(), LineWidth()));
        return;
    }
    // "Mg" has a capital and a descender, so the height does not vary with the text shown.
    const int textHeight = QFontMetrics(CaptionFont(Font())).boundingRect("Mg").height();
    line_->setGeometry(SingleLineEditRect(size(), LineWidth(), textHeight));
}

void TQuarvelEditField::resizeEvent(QResizeEvent* event) {
    TQuarvelInputObj::resizeEvent(event);
    placeEdit();
}

// A click on the object beside the edit gives the edit the focus.
void TQuarvelEditField::mousePressEvent(QMouseEvent* event) {
    Edit()->setFocus(Qt::MouseFocusReason);
    TQuarvelInputObj::mousePressEvent(event);
}

void TQuarvelEditField::applyTabStop(bool tabStop) {
    tabStop_ = tabStop;
    TQuarvelInputObj::applyTabStop(tabStop); // in the tab order, the focus going to the edit
    // Without a tab stop the edit can still be clicked into.
    Edit()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    // Set again for each new edit, since the earlier proxy is deleted with its widget.
    setFocusProxy(Edit());
}

// --- text ---------------------------------------------------------------------------

QString TQuarvelEditField::shownText() const {
    return line_ != nullptr ? line_->text() : multi_->toPlainText();
}

void TQuarvelEditField::showText(const QString& text) {
    if (line_ != nullptr) {
        // A masked edit shows the mask's form of the value; EditText turns it back with valueOf.
        line_->setText(mask_.isEmpty() ? text : mask_.editTextFor(text));
        line_->setCursorPosition(static_cast<int>(line_->text().size()));
        return;
    }
    QString lines = text;
    // Pairs go first; replacing lone CRs first would turn each CR LF into two breaks. "a\r\nb\rc"
    // becomes "a\nb\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    multi_->setPlainText(lines);
    multi_->moveCursor(QTextCursor::End);
}

std::string TQuarvelEditField::EditText() const {
    if (line_ != nullptr) {
        const QString text = line_->text();
        return codePage().fromUnicode(mask_.isEmpty() ? text : mask_.valueOf(text));
    }
    QString text = multi_->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    return codePage().fromUnicode(text);
}

// The cut to kEditTextLimit is made in bytes, before decoding. Unless the caller holds a
// SyncGuard, the resulting textChanged writes the variable.
void TQuarvelEditField::setEditText(std::string_view text) {
    showText(codePage().toUnicode(ValueShown(text)));
}

std::string TQuarvelEditField::SelectedText() const {
    if (line_ != nullptr) {
        return codePage().fromUnicode(line_->selectedText());
    }
    QString text = multi_->textCursor().selectedText();
    // QTextCursor marks line breaks in a selection with U+2029, not LF.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return codePage().fromUnicode(text);
}

int TQuarvelEditField::CursorPosition() const {
    if (line_ != nullptr) {
        // The cursor may be at either end of a selection, so counting starts from selectionStart.
        // With "bc" selected in "abcdef" this gives 1 + 2 + 1 = 4; with no selection and the
        // cursor in front, 1.
        const int start =
            line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
        return start + static_cast<int>(line_->selectedText().size()) + 1;
    }
    const QTextCursor cursor = multi_->textCursor();
    return cursor.selectionEnd() + 1;
}

std::string TQuarvelEditField::commandInfo(engine::ObjectInfo info) const {
    switch (info) {
    case engine::ObjectInfo::SelectedText:
        return SelectedText();
    case engine::ObjectInfo::CursorPosition:
        return std::to_string(CursorPosition());
    default:
        return TQuarvelInputObj::commandInfo(info);
    }
}

void TQuarvelEditField::focusObject() {
    if (isVisible()) {
        Edit()->setFocus(Qt::OtherFocusReason);
    }
}

std::int64_t TQuarvelEditField::objectHandle() {
    return NativeHandle(*Edit());
}

// The reader's change (and every change but the variable's own).
void TQuarvelEditField::editChanged() {
    if (syncing_) {
        return;
    }
    if (line_ != nullptr && !mask_.isEmpty()) {
        // Whatever route the text came by, the mask's literals stay put.
        const QString conformed = mask_.conform(line_->text());
        if (conformed != line_->text()) {
            // setText moves the cursor to the end, so its place is saved. The guard keeps setText
            // from entering this method again, and the variable is written once, below.
            const int cursor = line_->cursorPosition();
            SyncGuard guard(syncing_);
            line_->setText(conformed);
            line_->setCursorPosition(cursor);
        }
    }
    // Without the focus the change is not the reader's typing, and it must not make the mask count
    // as unfinished.
    if (Edit()->hasFocus()) {
        modified_ = true;
    }
    // Written before postChange, so that whatever that sets off finds the new value.
    writeVariable(EditText());
    postChange();
}

// --- the mask on leaving ------------------------------------------------------------

bool TQuarvelEditField::unfinished() const {
    // modified_ lets the reader pass through an incomplete field that was not touched.
    return line_ != nullptr && !mask_.isEmpty() && modified_ && !mask_.isComplete(line_->text());
}

void TQuarvelEditField::checkOnLeaving() {
    if (!unfinished()) {
        return;
    }
    // The focus comes back once the change of focus is over; the reader is
    // told through [LastError], not by a dialog of the edit's own.
    QPointer<QWidget> edit = Edit();
    QTimer::singleShot(0, this, [this, edit] {
        // By the time the timer fires, the edit may have been replaced or hidden, or its text
        // completed, so all of it is tested again. A deleted field cancels the call, being the
        // timer's context.
        if (edit == nullptr || edit != Edit() || !edit->isVisible() || !unfinished()) {
            return;
        }
        // Tells eventFilter not to treat this FocusIn as a new start, which would save the
        // unfinished text as the one to go back to and clear modified_.
        refocusing_ = true;
        edit->setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
        Host().setVariable("LastError", platform::Message(platform::msg::InvalidInputValue));
    });
}

bool TQuarvelEditField::AbandonChanges() {
    if (!unfinished() || !Edit()->hasFocus()) {
        return false;
    }
    // Not guarded, so editChanged writes the restored text to the variable. It also sets
    // modified_, as the edit has the focus, and so the flag is cleared afterwards.
    line_->setText(textBeforeEditing_);
    line_->setCursorPosition(static_cast<int>(textBeforeEditing_.size()));
    modified_ = false;
    return true;
}

bool TQuarvelEditField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit()) {
        if (event->type() == QEvent::FocusIn && !refocusing_) {
            textBeforeEditing_ = shownText();
            modified_ = false;
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a popup menu is not leaving the field.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                checkOnLeaving();
            }
        }
    }
    return TQuarvelInputObj::eventFilter(watched, event);
}

bool AbandonUnfinishedMaskedEdit(QWidget* focus) {
    // The focus is on the inner edit, so the field is found among its parents. The nearest field
    // decides, and the search ends at the window.
    for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
        if (auto* field = dynamic_cast<TQuarvelEditField*>(w)) {
            return field->AbandonChanges();
        }
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

// --- messages -----------------------------------------------------------------------

int TQuarvelEditField::objectMessage(const ObjectMessage& message) {
    switch (message.id) {
    case OM_START:
        // Before the text is set, because the mask and the maximum length it must pass are applied
        // here.
        styleEdit();
        setEditText(Txt()); // written to the variable by the change it makes
        // Setting an empty text on an empty line edit emits no textChanged, so the empty value is
        // written explicitly.
        if (Host().switchingPublication() && EditText().empty()) {
            writeVariable({});
        }
        break;
    case OM_PAGEENTER:
    case OM_PAGELEAVE:
        if (line_ != nullptr) {
            line_->drops().accepting = message.id == OM_PAGEENTER;
        } else {
            multi_->drops().accepting = message.id == OM_PAGEENTER;
        }
        break;
    case OM_PAGESHOWN:
        if (multi_ != nullptr) {
            multi_->viewport()->update();
            multi_->verticalScrollBar()->update();
        }
        break;
    case OM_VARIABLECHANGED:
        if (isBoundVariable(message)) {
            const std::string& value = noticeValue(message);
            // When the variable already equals the text, as after the field's own write, nothing
            // is set; otherwise the caret would jump to the end while typing.
            if (EditText() != value) {
                SyncGuard guard(syncing_);
                setEditText(value);
            }
        }
        break;
    default:
        break;
    }
    return TQuarvelInputObj::objectMessage(message);
}

// --- outline and find -----------------------------------------------------------------

void TQuarvelEditField::DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) {
    TQuarvelInputObj::DrawShape(painter, pen, fill);
    // The bevel is painted over the base's outline, and only for a line that has a width and is
    // neither raised nor sunken.
    if (LineWidth() == 0 || LineStyle() == PenStyle::Raised || LineStyle() == PenStyle::Sunken) {
        return;
    }
    const EditBevel bevel = EditBevelPixels(size(), LineWidth());
    for (const QRect& run : bevel.shadow) {
        painter.fillRect(run, ToQColor(kColorButtonShadow));
    }
    for (const QRect& run : bevel.face) {
        painter.fillRect(run, ToQColor(kColorButtonFace));
    }
}

std::optional<TextMatch> TQuarvelEditField::findText(std::string_view upperText, int after) {
    if (after >= 0 || upperText.empty()) {
        return std::nullopt; // a whole-object match has nothing after it
    }
    // Only the field's text is put in upper case here; upperText must arrive that way. A match
    // reports -1 instead of the offset found.
    if (platform::CurrentCodePage().upper(EditText()).find(upperText) == std::string::npos) {
        return std::nullopt;
    }
    return TextMatch{-1, static_cast<int>(upperText.size())};
}

std::vector<const std::string*> TQuarvelEditField::searchedScripts() const {
    return {&ChangeAction(), &EnterAction(), &ExitAction()};
}

} // namespace quarvel::objects
