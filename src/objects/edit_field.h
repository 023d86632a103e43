#pragma once
// `TQuarvelEditField` (object type 9): text the reader types, kept in step
// with its variable. Every change the reader makes writes the variable and
// then runs ChangeAction (so it runs after each keystroke); a script's
// change of the variable replaces the text (line breaks as CR LF, cut to
// 60,000 characters, the caret at the end) without running it. With an
// input mask the field refuses what does not fit, and on leaving with a
// text the mask does not accept it keeps the focus and sets [LastError];
// Esc then brings back the text from before the editing.

#include "objects/edit_controls.h"
#include "objects/input_objects.h"
#include "objects/text_search.h"

namespace quarvel::platform {
class CodePage;
}

namespace quarvel::objects {

// The longest text a variable puts into an edit field.
inline constexpr int kEditTextLimit = 60000;

class TQuarvelEditField : public TQuarvelInputObj, public SearchableObject {
public:
    explicit TQuarvelEditField(QWidget* parent);

    bool WordWrap() const { return wordWrap_; }
    bool ScrollBar() const { return scrollBar_; }
    int MaxLength() const { return maxLength_; }
    const std::string& EditMask() const { return editMask_; }
    bool MultiLine() const { return multiLine_; }
    int CharCase() const { return static_cast<int>(charCase_); }
    bool Password() const { return password_; }

    // The inner edit (`Edit`): one of the two exists.
    QWidget* Edit() const;
    MaskedLineEdit* LineEdit() const { return line_; }
    MultiLineEdit* TextEdit() const { return multi_; }

    // The text as the variable holds it: bytes, CR LF between lines, and
    // through the mask's stored form.
    std::string EditText() const;
    // Sets the text as a reader's change would (writing the variable).
    void setEditText(std::string_view text);
    // The edit's selection and the position after it, from 1.
    std::string SelectedText() const;
    int CursorPosition() const;

    // Esc: a masked edit with the focus, changed and not accepted by its
    // mask, returns to the text it had when it took the focus. False when
    // that is not the case (the key then goes on).
    bool AbandonChanges();

    // SearchableObject: the text as a whole.
    std::optional<TextMatch> findText(std::string_view upperText, int after) override;
    std::vector<const std::string*> searchedScripts() const override;

    int objectMessage(const ObjectMessage& message) override;
    void setBeingRead(bool reading) override;

    // The object commands: the edit's selection and the position after it,
    // invalidating, the focus to the edit, the edit's window.
    std::string commandInfo(engine::ObjectInfo info) const override;
    void refreshObject() override { update(); }
    void focusObject() override;
    std::int64_t objectHandle() override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void DrawShape(QPainter& painter, const Pen& pen, const Fill& fill) override;
    void applyTabStop(bool tabStop) override;
    void LineChanged() override { placeEdit(); }
    void FillChanged() override { styleEdit(); }
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const platform::CodePage& codePage() const;
    QString shownText() const;
    void showText(const QString& text);
    void makeEdit();
    void styleEdit();
    void placeEdit();
    void editChanged();
    void checkOnLeaving();
    bool unfinished() const;

    bool wordWrap_ = true;
    bool scrollBar_ = true;
    int maxLength_ = 0;
    std::string editMask_;
    objects::EditMask mask_;
    bool multiLine_ = false;
    objects::CharCase charCase_ = objects::CharCase::Normal;
    bool password_ = false;

    MaskedLineEdit* line_ = nullptr;
    MultiLineEdit* multi_ = nullptr;
    bool syncing_ = false;
    bool modified_ = false;
    QString textBeforeEditing_;
    bool refocusing_ = false; // the focus comes back to an unfinished mask
    bool tabStop_ = false;
};

// Esc in the window: the focused edit field, if any, abandons its
// unfinished masked text.
bool AbandonUnfinishedMaskedEdit(QWidget* focus);

} // namespace quarvel::objects
