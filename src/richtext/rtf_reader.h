#pragma once
// Our RTF reader: builds a QTextDocument from the bytes of an RTF file.
//
// Read: the font table (families mapped to installed fonts, character sets
// and code pages), the colour table, "\ansicpg", "\'hh" in the code page of
// the font in use, "\uN" with "\ucN" fallbacks; paragraphs with alignment,
// indents, spacing, line spacing and tab stops; bold, italic, underline
// (single, double, dotted, dashed, wavy), strike-out, shadow, hidden text,
// capitals, super- and subscript, font sizes, text and background colours;
// bookmarks (anchor names); hyperlink fields and the convention of a
// double-underlined run followed by hidden text (the run links to that
// text); tables ("\trowd ... \cell ... \row", flat); pictures ("\pngblip",
// "\jpegblip", "\dibitmap", "\wmetafile", "\emfblip") through our decoders
// and metafile players.
//
// Skipped: "{\* ...}" destinations we do not know, style sheets, document
// information, headers, footers, footnotes, list tables; unknown control
// words. Hidden text that is no link target is dropped (it is never shown,
// searched or copied).
//
// Bad input never stops the reader: unbalanced braces, groups nested
// deeper than we keep state for, "\binN" past the end, absurd sizes and
// pictures that do not decode leave the document with what could be read.

#include <QFont>
#include <string_view>

class QTextDocument;

namespace quarvel::richtext {

struct RtfOptions {
    // The code page of the document when it names none (0: the publication's).
    int codePage = 0;
    // The code page of text in the default font (a run naming no font, or a
    // font the table lacks), above "\ansicpg": the character set of the
    // object's own font (0: none given).
    int defaultFontCodePage = 0;
};

// True when `bytes` begin (after blanks) with "{\rtf".
bool LooksLikeRtf(std::string_view bytes);

// Replaces the content of `document` with the document read from `rtf`.
void ReadRtf(std::string_view rtf, QTextDocument& document, const RtfOptions& options = {});

// Pixels at 96 dots per inch for a length in twips, kept within the
// range a layout can use.
int TwipsToPixels(std::int64_t twips);

} // namespace quarvel::richtext
