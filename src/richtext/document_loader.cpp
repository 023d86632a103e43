/*
 * Chooses a format for a file's bytes and fills a QTextDocument from them. Detection and loading
 * are separate steps: the loader takes the kind it is given and does not check it against the
 * content. Caret-coded text is first converted to RTF and then shares the RTF reader, while HTML
 * and plain text are decoded to Unicode and handed to Qt.
 */
#include "richtext/document_loader.h"

#include "platform/codepage.h"
#include "richtext/caret_text.h"
#include "richtext/rtf_reader.h"

#include <QStringConverter>
#include <QTextDocument>
#include <algorithm>

namespace quarvel::richtext {

namespace {

// Only `text` is folded, and only A to Z, so `suffix` must be given in lower case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
    });
}

// Looks at the first 1,024 bytes only, which keeps the copy small for large files.
bool LooksLikeHtml(std::string_view bytes) {
    std::string head(bytes.substr(0, 1024));
    std::transform(head.begin(), head.end(), head.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return head.find("<html") != std::string::npos ||
           head.find("<!doctype html") != std::string::npos;
}

QString HtmlText(std::string_view bytes, const platform::CodePage& fallback) {
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // An encoding the HTML itself declares wins over the fallback code page.
    if (const auto encoding = QStringConverter::encodingForHtml(data)) {
        QStringDecoder decoder(*encoding);
        return decoder(data);
    }
    return fallback.toUnicode(bytes);
}

} // namespace

DocumentKind DetectDocumentKind(std::string_view bytes, std::string_view fileName,
                                bool caretTextByExtension) {
    // The order decides mixed cases: with the flag set, a ".txt" name wins even over RTF content,
    // and RTF content wins over an ".htm" name.
    if (caretTextByExtension && EndsWithNoCase(fileName, ".txt")) {
        return DocumentKind::CaretText;
    }
    if (LooksLikeRtf(bytes)) {
        return DocumentKind::Rtf;
    }
    if (EndsWithNoCase(fileName, ".htm") || EndsWithNoCase(fileName, ".html") ||
        LooksLikeHtml(bytes)) {
        return DocumentKind::Html;
    }
    return DocumentKind::PlainText;
}

void LoadDocument(std::string_view bytes, DocumentKind kind, bool wordWrap, QTextDocument& document,
                  int fontCodePage) {
    document.clear();
    RtfOptions options;
    options.defaultFontCodePage = fontCodePage;
    // Used for HTML without a declared encoding and for plain text; RTF gets the font's code page
    // through the options instead.
    const platform::CodePage& plain =
        fontCodePage > 0 ? platform::CodePage::get(fontCodePage) : platform::CurrentCodePage();
    switch (kind) {
    case DocumentKind::Rtf:
        ReadRtf(bytes, document, options);
        return;
    case DocumentKind::CaretText:
        ReadRtf(ConvertCaretText(bytes, wordWrap), document, options);
        return;
    case DocumentKind::Html:
        document.setHtml(HtmlText(bytes, plain));
        return;
    case DocumentKind::PlainText: {
        QString text = plain.toUnicode(bytes);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        document.setPlainText(text);
        return;
    }
    }
}

} // namespace quarvel::richtext
