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
    // Underline drawn twice (bool); the run is also single-underlined, so
    // a plain view shows it underlined.
    kDoubleUnderline,
    // Shadowed text (bool).
    kShadowText,
    // The run was double-underlined by the author (the hyperlink
    // convention of caret-coded and authored texts: such a run followed by
    // hidden text is a link whose target is that hidden text).
    kLinkText,
};

} // namespace quarvel::richtext
