/*
 * Searches a loaded QTextDocument and keeps its merge fields up to date. A merge field is ordinary
 * text whose character format carries a reference and an id; marking creates these formats from
 * bracketed text, and the refresh and query functions find the fields again by them. Links and
 * bookmarks are likewise read from character formats. All positions are document positions, so an
 * edit shifts those behind it, and the code orders its edits with that in mind.
 */
#include "richtext/document_text.h"

#include "richtext/text_properties.h"

#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace quarvel::richtext {

namespace {

// An empty value still needs a character to carry its field.
constexpr char16_t kEmptyField = 0x200B;

// A fragment is a run of one character format, so a field or link with a bold word in it arrives
// in several pieces that the visitor has to join. The visitor must not edit the document, since
// that would upset the iteration; callers that edit collect positions first.
template <typename Visit>
void ForEachFragment(const QTextDocument& document, Visit visit) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            visit(it.fragment());
        }
    }
}

// A value shows on the field's line: its line breaks stay inside the paragraph.
QString Shown(QString value) {
    // The pair goes first, or CR LF would become two separators.
    value.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    value.replace(QLatin1Char('\n'), QChar::LineSeparator);
    value.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return value;
}

// Valid only until text before or inside it changes.
struct FieldRun {
    int position = 0;
    int length = 0;
    QString reference;
};

std::vector<FieldRun> Fields(const QTextDocument& document) {
    std::vector<FieldRun> fields;
    int lastId = -1;
    ForEachFragment(document, [&](const QTextFragment& fragment) {
        const QTextCharFormat format = fragment.charFormat();
        const QString reference = format.stringProperty(kMergeFieldName);
        if (reference.isEmpty()) {
            lastId = -1;
            return;
        }
        const int id = format.intProperty(kMergeFieldId);
        // Pieces are joined by id and not by reference, so "[A][A]" stays two fields. They must
        // also touch: a field at 5 with length 3 takes in a piece at 8, but not one at 9.
        if (!fields.empty() && id == lastId &&
            fields.back().position + fields.back().length == fragment.position()) {
            fields.back().length += fragment.length();
            return;
        }
        fields.push_back({fragment.position(), fragment.length(), reference});
        lastId = id;
    });
    return fields;
}

void ReplaceField(QTextDocument& document, const FieldRun& field, const QString& value) {
    QTextCursor cursor(&document);
    // A cursor reports the format of the character before it, so one step in reads the field's
    // first character. That format holds the reference and id, and inserting with it keeps the new
    // text a field.
    cursor.setPosition(field.position + 1);
    QTextCharFormat format = cursor.charFormat();
    cursor.setPosition(field.position);
    cursor.setPosition(field.position + field.length, QTextCursor::KeepAnchor);
    const QString shown = Shown(value);
    // insertText replaces the selection. With no character left, the format would vanish and a
    // later refresh could not find the field.
    cursor.insertText(shown.isEmpty() ? QString(QChar(kEmptyField)) : shown, format);
}

// The end (exclusive) of the reference starting with "[" at `start`, with
// nested brackets; -1 when its brackets never balance in this paragraph.
qsizetype ReferenceEnd(const QString& text, qsizetype start) {
    // For "[[P]]" the depth goes 1, 2, 1, 0 and the result is start + 5.
    int depth = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('[')) {
            ++depth;
        } else if (text[i] == QLatin1Char(']') && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

bool InLink(const QTextDocument& document, int position, int length) {
    // The cursor's constructor wants a non-const document; here it only moves and reads.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    for (int at = position + 1; at <= position + length; ++at) {
        cursor.setPosition(at);
        if (!cursor.charFormat().anchorHref().isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

// Gives the start of the first fragment that carries the name. The inner break leaves one block
// only, so the outer loop tests `found` as well.
std::optional<int> FindBookmark(const QTextDocument& document, const QString& name) {
    std::optional<int> found;
    for (QTextBlock block = document.begin(); block.isValid() && !found; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            if (names.contains(name, Qt::CaseInsensitive)) {
                found = it.fragment().position();
                break;
            }
        }
    }
    return found;
}

std::vector<QString> LinkTargets(const QTextDocument& document) {
    std::vector<QString> targets;
    QString last;
    int lastEnd = -1;
    ForEachFragment(document, [&](const QTextFragment& fragment) {
        const QString href = fragment.charFormat().anchorHref();
        if (href.isEmpty()) {
            lastEnd = -1;
            return;
        }
        // Touching fragments with the same target count as one link, so a link with a bold word in
        // the middle is listed once. The same target after other text is listed again.
        if (!(href == last && lastEnd == fragment.position())) {
            targets.push_back(href);
        }
        last = href;
        lastEnd = fragment.position() + fragment.length();
    });
    return targets;
}

void StyleLinks(QTextDocument& document, const QColor& color) {
    // Collected before formatting, because a format change can split or join fragments. The
    // positions stay right, as no text is added or removed.
    std::vector<std::pair<int, int>> links;
    ForEachFragment(document, [&](const QTextFragment& fragment) {
        if (!fragment.charFormat().anchorHref().isEmpty()) {
            links.emplace_back(fragment.position(), fragment.length());
        }
    });
    QTextCharFormat format;
    format.setForeground(color);
    format.setFontUnderline(true);
    QTextCursor cursor(&document);
    for (const auto& [position, length] : links) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        // Merging leaves the other properties alone, so the link target survives.
        cursor.mergeCharFormat(format);
    }
}

std::optional<DocumentMatch> FindInDocument(const QTextDocument& document, const QString& text,
                                            int from) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    const QString before = star < 0 ? text : text.left(star);
    const QString after = star < 0 ? QString() : text.mid(star + 1);
    // A negative `from` counts as 0; one past the end finds no block and so no match.
    for (QTextBlock block = document.findBlock(std::max(0, from)); block.isValid();
         block = block.next()) {
        const QString paragraph = block.text();
        qsizetype start = std::max(0, from - block.position());
        while (start <= paragraph.size()) {
            const qsizetype head = paragraph.indexOf(before, start, Qt::CaseInsensitive);
            if (head < 0) {
                break;
            }
            if (star < 0) {
                return DocumentMatch{block.position() + static_cast<int>(head),
                                     static_cast<int>(before.size())};
            }
            // Searching "ab*d" in "xabcd" finds the head at 1 and the tail at 4, so the match
            // starts 1 into the paragraph and is 4 + 1 - 1 = 4 long.
            const qsizetype tail =
                paragraph.indexOf(after, head + before.size(), Qt::CaseInsensitive);
            if (tail < 0) {
                break; // no later part in this paragraph for any earlier start
            }
            return DocumentMatch{block.position() + static_cast<int>(head),
                                 static_cast<int>(tail + after.size() - head)};
        }
        // Later paragraphs are searched from their first character.
        from = 0;
    }
    return std::nullopt;
}

void MarkVariables(QTextDocument& document, const FieldValue& value) {
    static int nextId = 0; // ids only need to differ between neighbours
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        qsizetype start = 0;
        while (true) {
            // Read anew in each round, since the last replacement changed the text.
            const QString paragraph = block.text();
            const qsizetype open = paragraph.indexOf(QLatin1Char('['), start);
            if (open < 0) {
                break;
            }
            const qsizetype end = ReferenceEnd(paragraph, open);
            if (end < 0) {
                break;
            }
            const int position = block.position() + static_cast<int>(open);
            const int length = static_cast<int>(end - open);
            cursor.setPosition(position + 1);
            // Brackets in a link or in an existing field are passed over whole, so marking a
            // document again does not turn a shown value into a new field.
            if (!cursor.charFormat().stringProperty(kMergeFieldName).isEmpty() ||
                InLink(document, position, length)) {
                start = end;
                continue;
            }
            const QString reference = paragraph.mid(open, length).toUpper();
            QTextCharFormat format = cursor.charFormat();
            format.setProperty(kMergeFieldName, reference);
            format.setProperty(kMergeFieldId, ++nextId);
            const QString shown = Shown(value(reference));
            cursor.setPosition(position);
            cursor.setPosition(position + length, QTextCursor::KeepAnchor);
            cursor.insertText(shown.isEmpty() ? QString(QChar(kEmptyField)) : shown, format);
            // Goes on behind the inserted value, so brackets inside a value are not marked in
            // turn: at 4, the value "[X]" leads on to 7. An empty value still put in one
            // character, hence at least 1.
            start = open + std::max<qsizetype>(1, shown.size());
        }
    }
}

void RefreshFields(QTextDocument& document, const FieldValue& value) {
    const std::vector<FieldRun> fields = Fields(document);
    // From last to first, because a new value may differ in length and would shift the fields
    // behind it. With fields at 5 and 20, rewriting the one at 20 leaves 5 correct.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        ReplaceField(document, *it, value(it->reference));
    }
}

std::vector<QString> FieldReferences(const QTextDocument& document) {
    std::vector<QString> references;
    for (FieldRun& field : Fields(document)) {
        references.push_back(std::move(field.reference));
    }
    return references;
}

bool HasFieldFor(const QTextDocument& document, const QString& upperName) {
    const std::vector<FieldRun> fields = Fields(document);
    // A containment test, so "[P]" is also found within "[[P]]". It is case-sensitive, which is
    // why the name must be in upper case.
    return std::any_of(fields.begin(), fields.end(),
                       [&](const FieldRun& field) { return field.reference.contains(upperName); });
}

QString CopiedText(const QString& selectedText) {
    QString text = selectedText;
    text.remove(QChar(kEmptyField));
    // Qt separates the paragraphs of a selection with U+2029, not with a line feed.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace quarvel::richtext
