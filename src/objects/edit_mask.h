#pragma once
// Input masks of edit fields, in the syntax publications use:
//
//   mask[;save[;blank]]
//
// Mask characters (each one position of the text):
//   L letter, required        l letter, optional
//   A letter or digit, req.   a letter or digit, optional
//   C any character, req.     c any character, optional
//   0 digit, required         9 digit, optional
//   # digit, "+" or "-", optional
// Directives (no position):
//   >  following letters upper case     <  following letters lower case
//   <> (together) case left alone       !  optional characters are kept as
//                                          leading rather than trailing blanks
//   \  the next character is a literal
// Literals: ":" and "/" (time and date separators), "_" (a space), and any
// character not named above. The second field "0" keeps literals out of the
// stored text (any other value, or none, keeps them); the third field is the
// character shown in empty positions ("_" when missing).
//
// The edit text has exactly one character per position: the literal, the
// blank character, or a character that fits its position. Every operation
// keeps it so, whatever it is given. Characters are UTF-16 units; callers
// refuse characters their code page cannot hold before they get here.

#include <QChar>
#include <QString>
#include <vector>

namespace quarvel::objects {

class EditMask {
public:
    enum class Kind { Literal, Letter, LetterOrDigit, AnyCharacter, Digit, DigitOrSign };
    enum class Case { Keep, Upper, Lower };
    struct Position {
        Kind kind = Kind::Literal;
        bool required = false;
        Case letterCase = Case::Keep;
        QChar literal; // for Kind::Literal
    };

    // Where the cursor and the selection are in the edit text.
    struct Edit {
        QString text;
        int cursor = 0;
        int selectionStart = 0;
        int selectionLength = 0;
    };

    EditMask() = default;
    // Never fails: characters that are not mask characters are literals.
    static EditMask parse(const QString& mask);

    // A mask without positions does not mask anything.
    bool isEmpty() const { return positions_.empty(); }
    int length() const { return static_cast<int>(positions_.size()); }
    const std::vector<Position>& positions() const { return positions_; }
    bool savesLiterals() const { return savesLiterals_; }
    QChar blank() const { return blank_; }
    bool blanksLead() const { return blanksLead_; }

    // The edit text with nothing entered.
    QString blankText() const;
    // The edit text that shows a stored value (as valueOf writes it, with or
    // without the literals); characters that do not fit leave a blank.
    QString editTextFor(const QString& value) const;
    // The stored value of an edit text: blanks become spaces; without saved
    // literals the literals are left out and the blanks at the end (at the
    // start with "!") are dropped.
    QString valueOf(const QString& editText) const;
    // Any text made into a valid edit text, position by position.
    QString conform(const QString& text) const;
    // Every required position is filled. `firstMissing` (may be null)
    // receives the first position that is not.
    bool isComplete(const QString& editText, int* firstMissing = nullptr) const;

    // `c` as it is stored at position `index` (case applied), or a null
    // QChar when it does not fit there. A space fits every optional
    // position as a blank.
    QChar fit(int index, QChar c) const;

    // Reader's typing on an edit state (the text must be conformed). Each
    // returns false when the key is refused. Typing the literal the cursor
    // has just skipped is taken and changes nothing.
    bool type(Edit& edit, QChar c) const;
    // Pasted or dropped text: typed character by character, skipping what
    // does not fit. Returns the number of characters taken.
    int insert(Edit& edit, const QString& text) const;
    bool backspace(Edit& edit) const;
    bool deleteForward(Edit& edit) const;
    bool clearSelection(Edit& edit) const;

    // The first editable position at or after `from`, the last one before
    // `before`; -1 when there is none.
    int nextEditable(int from) const;
    int previousEditable(int before) const;

private:
    bool isEditable(int index) const;
    QChar blankOrLiteral(int index) const;

    std::vector<Position> positions_;
    bool savesLiterals_ = true;
    QChar blank_ = u'_';
    bool blanksLead_ = false;
};

} // namespace quarvel::objects
