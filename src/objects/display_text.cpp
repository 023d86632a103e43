/*
 * Converts between publication bytes and QString through a code page: the current one both ways,
 * or, for decoding only, a given charset's.
 */
#include "objects/display_text.h"

#include "platform/codepage.h"

namespace quarvel::objects {

QString ToDisplayText(std::string_view bytes) {
    return platform::CurrentCodePage().toUnicode(bytes);
}

QString ToDisplayText(std::string_view bytes, int charset) {
    return platform::CodePage::forCharset(charset).toUnicode(bytes);
}

std::string FromDisplayText(const QString& text) {
    return platform::CurrentCodePage().fromUnicode(text);
}

} // namespace quarvel::objects
