#pragma once
// What the text and article objects ask of a loaded document: bookmarks,
// link targets, the rich-text finder and merge fields showing variables.

#include <QString>
#include <QTextDocument>
#include <functional>
#include <optional>
#include <vector>

namespace quarvel::richtext {

// The position of the bookmark `name` (without regard to case).
std::optional<int> FindBookmark(const QTextDocument& document, const QString& name);

// Every link's target in document order (hidden scripts, ":bookmark"
// jumps, addresses).
std::vector<QString> LinkTargets(const QTextDocument& document);

// Draws links in `color`, underlined.
void StyleLinks(QTextDocument& document, const QColor& color);

struct DocumentMatch {
    int position = 0;
    int length = 0;
};

// The rich-text finder: `text` compared without regard to case, from
// `from` on; the first "*" stands for any run of characters within one
// paragraph (the match runs from the part before it to the next
// occurrence of the part after it).
std::optional<DocumentMatch> FindInDocument(const QTextDocument& document, const QString& text,
                                            int from);

// Merge fields. The value of a variable reference ("[NAME]", upper case).
using FieldValue = std::function<QString(const QString& reference)>;

// Turns every "[...]" (brackets nested inside count: "[[P]]" is one) that
// is not inside a link into a merge field showing its value.
void MarkVariables(QTextDocument& document, const FieldValue& value);
// Shows the current values of all merge fields again.
void RefreshFields(QTextDocument& document, const FieldValue& value);
// The references of all merge fields ("[NAME]", upper case), in order.
std::vector<QString> FieldReferences(const QTextDocument& document);
// True when a merge field's reference contains `upperName` ("[NAME]").
bool HasFieldFor(const QTextDocument& document, const QString& upperName);

// The text of a selection as the reader copies it: the characters that
// stand in for empty fields removed.
QString CopiedText(const QString& selectedText);

} // namespace quarvel::richtext
