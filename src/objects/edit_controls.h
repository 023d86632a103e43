#pragma once
// The inner controls of edit fields (`TSpecialEdit`): a single-line edit
// that types through the field's input mask (edit_mask.h), and a
// multi-line edit. Both take the field's maximum length, character case and
// dropped text; the single-line one also the password character. Their
// texts are Unicode here; the field converts at its edge.

#include "objects/edit_mask.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

namespace quarvel::objects {

// EDITCASE=: typed and pasted letters as they come, upper or lower case.
enum class CharCase : int { Normal = 0, Upper = 1, Lower = 2 };

// Whether a character the reader types can be kept (the publication's code
// page holds it).
using CharacterFilter = std::function<bool(QChar)>;

// Drops of plain text at the character nearest the drop point, accepted
// only while the field's page is current.
struct DropRule {
    bool accepting = false;
};

class MaskedLineEdit : public QLineEdit {
public:
    explicit MaskedLineEdit(QWidget* parent);

    void setEditMask(const EditMask& mask);
    const EditMask& editMask() const { return mask_; }
    void setCharCase(CharCase charCase);
    void setPassword(bool password);
    void setCharacterFilter(CharacterFilter filter) { filter_ = std::move(filter); }
    DropRule& drops() { return drops_; }

    // Text typed, pasted or dropped at the cursor: through the mask when
    // there is one, else as the edit itself takes it.
    void insertAtCursor(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QString cased(const QString& text) const;
    QString filtered(const QString& text) const;
    EditMask::Edit state() const;
    void show(const EditMask::Edit& edit);

    EditMask mask_;
    CharCase charCase_ = CharCase::Normal;
    CharacterFilter filter_;
    DropRule drops_;
};

class MultiLineEdit : public QPlainTextEdit {
public:
    explicit MultiLineEdit(QWidget* parent);

    // 0: no limit of its own (the field's cut still holds).
    void setMaxLength(int length) { maxLength_ = length; }
    void setCharCase(CharCase charCase) { charCase_ = charCase; }
    void setCharacterFilter(CharacterFilter filter) { filter_ = std::move(filter); }
    DropRule& drops() { return drops_; }
    void insertAtCursor(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What of `text` fits the maximum length in place of the selection.
    QString fitting(const QString& text) const;

    int maxLength_ = 0;
    CharCase charCase_ = CharCase::Normal;
    CharacterFilter filter_;
    DropRule drops_;
};

// Shared by both: `text` in the given case.
QString InCase(const QString& text, CharCase charCase);

} // namespace quarvel::objects
