#pragma once
// A text file into a QTextDocument, in the format it is written in: RTF
// (by content), caret-coded text (a ".TXT" article), HTML (by extension or
// content, read by Qt) or plain text in the publication's code page.

#include <string_view>

class QTextDocument;

namespace quarvel::richtext {

enum class DocumentKind { Rtf, CaretText, Html, PlainText };

// `caretTextByExtension`: a name ending in ".TXT" is caret-coded (article
// files); text objects detect the format from the content only.
DocumentKind DetectDocumentKind(std::string_view bytes, std::string_view fileName,
                                bool caretTextByExtension);

// Replaces the content of `document`. `wordWrap` decides how caret-coded
// lines become paragraphs; `fontCodePage` (0: none) is the code page of the
// object's font, for text in the default font.
void LoadDocument(std::string_view bytes, DocumentKind kind, bool wordWrap, QTextDocument& document,
                  int fontCodePage = 0);

} // namespace quarvel::richtext
