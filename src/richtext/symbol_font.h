#pragma once
// Text in the Symbol font: its bytes are symbols, not letters of a code page
// ("a" is alpha, 0xB7 a bullet). They become the Unicode characters they
// show; a byte without one becomes U+F000 + byte, as Windows maps symbol
// fonts.

#include <QString>
#include <string_view>

namespace quarvel::richtext {

QString SymbolFontText(std::string_view bytes);

} // namespace quarvel::richtext
