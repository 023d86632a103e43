#pragma once
// Character properties of our own that QTextDocument has no attribute for.
// They ride on QTextCharFormat as user properties, so they move with the
// text when a document is edited (merge fields replaced, runs re-fonted).

#include <QTextFormat>

namespace quarvel::richtext {

enum TextProperty : int {
    // A merge field: the run shows the value of this variable reference
    // (QString, upper case with its brackets, "[NAME]").
    kMergeFieldName = QTextFormat::UserProperty + 1,
    // Tells adjacent merge fields apart (int).
    kMergeFieldId,
    // Underline drawn twice (bool); the run is also single-underlined, so
    // a plain view shows it underlined.
    kDoubleUnderline,
    // Shadowed text (bool).
    kShadowText,
};

} // namespace quarvel::richtext
