/*
 * Turns a mask string into a list of positions with a few settings, and keeps an edit text at one
 * character per position. parse builds the mask; editTextFor then lays a stored value over the
 * positions, the key operations change the text in place, and valueOf turns it back into a stored
 * value. fit is the one place that decides which characters a position takes. Edits overwrite or
 * blank positions and shift nothing, so the length stays the same. The key operations index
 * edit.text directly, so it must already hold length() characters.
 */
#include "objects/edit_mask.h"

#include <algorithm>

namespace quarvel::objects {

namespace {

// Masks longer than this are cut: no form needs more, and it bounds the
// work one keystroke can cause.
constexpr int kMaxPositions = 4096;

// QChar::isDigit would also accept the digits of other scripts, which digit positions refuse.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

// Reads from left to right; a case directive holds for the positions after it, until the next one.
// For ">L<>L" the first letter is put in upper case and the second is left alone.
EditMask EditMask::parse(const QString& mask) {
    EditMask result;
    Case letterCase = Case::Keep;
    int i = 0;
    const int n = static_cast<int>(mask.size());
    for (; i < n && result.length() < kMaxPositions; ++i) {
        const QChar c = mask[i];
        Position position;
        position.letterCase = letterCase;
        switch (c.unicode()) {
        case u';':
            break;
        case u'!':
            result.blanksLead_ = true;
            continue;
        case u'>':
            letterCase = Case::Upper;
            continue;
        case u'<':
            // Taking the ">" here keeps the next round from reading it as the upper-case
            // directive.
            if (i + 1 < n && mask[i + 1] == u'>') {
                ++i;
                letterCase = Case::Keep;
            } else {
                letterCase = Case::Lower;
            }
            continue;
        case u'\\':
            if (++i < n) {
                position.literal = mask[i];
                result.positions_.push_back(position);
            }
            continue;
        case u'L':
        case u'l':
            position.kind = Kind::Letter;
            position.required = c == u'L';
            break;
        case u'A':
        case u'a':
            position.kind = Kind::LetterOrDigit;
            position.required = c == u'A';
            break;
        case u'C':
        case u'c':
            position.kind = Kind::AnyCharacter;
            position.required = c == u'C';
            break;
        case u'0':
        case u'9':
            position.kind = Kind::Digit;
            position.required = c == u'0';
            break;
        case u'#':
            position.kind = Kind::DigitOrSign;
            break;
        case u'_':
            position.literal = u' ';
            break;
        default:
            position.literal = c;
            break;
        }
        // The break inside the switch leaves only the switch; this one ends the loop with i still
        // on the separator, where the field parsing below expects it.
        if (c == u';') {
            break;
        }
        result.positions_.push_back(position);
    }
    if (result.length() >= kMaxPositions) {
        // Skip the rest of an over-long mask up to its fields.
        while (i < n && mask[i] != u';') {
            // An escaped ";" is a literal, so a backslash is skipped together with the character
            // after it.
            i += mask[i] == u'\\' ? 2 : 1;
        }
    }
    // The fields after the mask: "0" leaves the literals out of the stored
    // text; the character after the second separator is the blank.
    if (i < n && mask[i] == u';') {
        // For "00;0;*" this is "0;*", second is 1 and the blank is "*". A control character or
        // half of a surrogate pair is ignored there, and "_" stays.
        const QString fields = mask.mid(i + 1);
        const auto second = fields.indexOf(u';');
        if (!fields.isEmpty() && fields[0] == u'0') {
            result.savesLiterals_ = false;
        }
        if (second >= 0 && second + 1 < fields.size()) {
            const QChar blank = fields[second + 1];
            if (blank.unicode() >= 0x20 && !blank.isSurrogate()) {
                result.blank_ = blank;
            }
        }
    }
    return result;
}

bool EditMask::isEditable(int index) const {
    return index >= 0 && index < length() && positions_[index].kind != Kind::Literal;
}

QChar EditMask::blankOrLiteral(int index) const {
    const Position& p = positions_[index];
    return p.kind == Kind::Literal ? p.literal : blank_;
}

int EditMask::nextEditable(int from) const {
    for (int i = std::max(from, 0); i < length(); ++i) {
        if (isEditable(i)) {
            return i;
        }
    }
    return -1;
}

int EditMask::previousEditable(int before) const {
    for (int i = std::min(before, length()) - 1; i >= 0; --i) {
        if (isEditable(i)) {
            return i;
        }
    }
    return -1;
}

QChar EditMask::fit(int index, QChar c) const {
    if (!isEditable(index)) {
        return {};
    }
    // A blank or a space is taken at required positions too; whether those are filled is for
    // isComplete to tell.
    if (c == u' ' || c == blank_) {
        return blank_;
    }
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate() || c.isNull()) {
        return {};
    }
    const Position& p = positions_[index];
    bool fits = false;
    switch (p.kind) {
    case Kind::Letter:
        fits = c.isLetter();
        break;
    case Kind::LetterOrDigit:
        fits = c.isLetter() || isAsciiDigit(c);
        break;
    case Kind::AnyCharacter:
        fits = true;
        break;
    case Kind::Digit:
        fits = isAsciiDigit(c);
        break;
    case Kind::DigitOrSign:
        fits = isAsciiDigit(c) || c == u'+' || c == u'-';
        break;
    case Kind::Literal:
        break;
    }
    if (!fits) {
        return {};
    }
    // With "X" as the blank, a typed "x" at an upper-case position becomes "X" and is refused.
    QChar stored = c;
    if (p.letterCase == Case::Upper) {
        stored = c.toUpper();
    } else if (p.letterCase == Case::Lower) {
        stored = c.toLower();
    }
    // A case mapping that lands on the blank would read back as empty.
    return stored == blank_ ? QChar() : stored;
}

QString EditMask::blankText() const {
    QString text;
    text.reserve(length());
    for (int i = 0; i < length(); ++i) {
        text += blankOrLiteral(i);
    }
    return text;
}

// Goes index by index: a short text is filled up with blanks, a long one is cut, and literals are
// written whatever the text has there.
QString EditMask::conform(const QString& text) const {
    QString result;
    result.reserve(length());
    for (int i = 0; i < length(); ++i) {
        if (!isEditable(i)) {
            result += positions_[i].literal;
            continue;
        }
        const QChar fitted = i < text.size() ? fit(i, text[i]) : QChar();
        result += fitted.isNull() ? blank_ : fitted;
    }
    return result;
}

// Starts from the blank text, so positions the value does not reach stay empty. Under "999" the
// value "42" becomes "42_"; under "!999" it is read from the end and becomes "_42".
QString EditMask::editTextFor(const QString& value) const {
    QString result = blankText();
    const int n = static_cast<int>(value.size());
    // One position after the other, from the start, or from the end when
    // blanks lead. Stored literals are taken where they stand; a value
    // without them simply fills the editable positions.
    const auto place = [&](int index, int& v) {
        if (!isEditable(index)) {
            // The value moves on only when it holds the literal: "1230" under "00:00" meets "3" at
            // the ":", keeps it for the next position and gives "12:30".
            if (savesLiterals_ && v >= 0 && v < n && value[v] == positions_[index].literal) {
                v += blanksLead_ ? -1 : 1;
            }
            return;
        }
        if (v < 0 || v >= n) {
            return;
        }
        const QChar fitted = fit(index, value[v]);
        // A character that does not fit is used up all the same, so the ones after it keep their
        // places.
        v += blanksLead_ ? -1 : 1;
        if (!fitted.isNull()) {
            result[index] = fitted;
        }
    };
    if (blanksLead_) {
        int v = n - 1;
        for (int i = length() - 1; i >= 0; --i) {
            place(i, v);
        }
    } else {
        int v = 0;
        for (int i = 0; i < length(); ++i) {
            place(i, v);
        }
    }
    return result;
}

QString EditMask::valueOf(const QString& editText) const {
    const QString text = conform(editText);
    if (savesLiterals_) {
        QString result = text;
        for (int i = 0; i < length(); ++i) {
            // Only editable positions change, so a literal equal to the blank character survives.
            if (isEditable(i) && result[i] == blank_) {
                result[i] = u' ';
            }
        }
        return result;
    }
    QString entered;
    for (int i = 0; i < length(); ++i) {
        if (isEditable(i)) {
            entered += text[i];
        }
    }
    // Inner blanks must stay, as spaces, to hold their place. Under "99/99;0" the text "1_/2_"
    // gives "1_2_", is trimmed to "1_2" and stored as "1 2".
    if (blanksLead_) {
        qsizetype first = 0;
        while (first < entered.size() && entered[first] == blank_) {
            ++first;
        }
        entered.remove(0, first);
    } else {
        qsizetype end = entered.size();
        while (end > 0 && entered[end - 1] == blank_) {
            --end;
        }
        entered.truncate(end);
    }
    entered.replace(blank_, u' ');
    return entered;
}

bool EditMask::isComplete(const QString& editText, int* firstMissing) const {
    for (int i = 0; i < length(); ++i) {
        const Position& p = positions_[i];
        if (p.kind == Kind::Literal || !p.required) {
            continue;
        }
        if (i >= editText.size() || fit(i, editText[i]).isNull() || editText[i] == blank_) {
            if (firstMissing != nullptr) {
                *firstMissing = i;
            }
            return false;
        }
    }
    return true;
}

// Blanks the editable positions of the selection and puts the cursor at its start. A selection of
// literals alone still returns true, as the selection itself is gone.
bool EditMask::clearSelection(Edit& edit) const {
    if (edit.selectionLength <= 0) {
        return false;
    }
    const int start = std::clamp(edit.selectionStart, 0, length());
    const int end = std::clamp(edit.selectionStart + edit.selectionLength, start, length());
    for (int i = start; i < end; ++i) {
        if (isEditable(i)) {
            edit.text[i] = blank_;
        }
    }
    edit.cursor = start;
    edit.selectionStart = start;
    edit.selectionLength = 0;
    return true;
}

bool EditMask::type(Edit& edit, QChar c) const {
    const int from =
        std::clamp(edit.selectionLength > 0 ? edit.selectionStart : edit.cursor, 0, length());
    const int target = nextEditable(from);
    const QChar fitted = target >= 0 ? fit(target, c) : QChar();
    // The fit is tested before the selection is cleared, so a refused key leaves the edit state
    // alone. Clearing must come before the write, or it would blank the new character again.
    if (!fitted.isNull()) {
        clearSelection(edit);
        edit.text[target] = fitted;
        const int next = nextEditable(target + 1);
        edit.cursor = next >= 0 ? next : length();
        return true;
    }
    // A typed literal moves past the next equal literal, leaving the
    // optional positions before it empty; it never skips a required one.
    for (int i = from; i < length(); ++i) {
        const Position& p = positions_[i];
        if (p.kind == Kind::Literal) {
            if (p.literal == c) {
                clearSelection(edit);
                edit.cursor = i + 1;
                return true;
            }
        } else if (p.required) {
            break;
        }
    }
    // The literal the cursor was just moved past, typed as well.
    if (edit.selectionLength <= 0 && from > 0 && !isEditable(from - 1) &&
        positions_[from - 1].literal == c) {
        return true;
    }
    return false;
}

// Literals count as taken: pasting "12:30" into an empty "00:00" returns 5.
int EditMask::insert(Edit& edit, const QString& text) const {
    int taken = 0;
    for (const QChar c : text) {
        if (edit.selectionLength <= 0 && edit.cursor >= length()) {
            break;
        }
        if (c == u'\r' || c == u'\n') {
            continue;
        }
        if (type(edit, c)) {
            ++taken;
        }
    }
    return taken;
}

bool EditMask::backspace(Edit& edit) const {
    if (clearSelection(edit)) {
        return true;
    }
    // Literals are stepped over: in "12:30" with the cursor at 3 this blanks the "2" at 1 and
    // moves the cursor there.
    const int target = previousEditable(std::clamp(edit.cursor, 0, length()));
    if (target < 0) {
        return false;
    }
    edit.text[target] = blank_;
    edit.cursor = target;
    return true;
}

bool EditMask::deleteForward(Edit& edit) const {
    if (clearSelection(edit)) {
        return true;
    }
    const int target = nextEditable(std::clamp(edit.cursor, 0, length()));
    if (target < 0) {
        return false;
    }
    // The cursor stays and nothing moves up, so a second call blanks the same position.
    edit.text[target] = blank_;
    return true;
}

} // namespace quarvel::objects
