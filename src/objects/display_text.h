#pragma once
// Publication text (bytes in the publication's code page) to the QString a
// widget shows, and back, through the player's code-page converter.

#include <QString>
#include <string>
#include <string_view>

namespace quarvel::objects {

QString ToDisplayText(std::string_view bytes);
// Text drawn in a font whose Windows character set names its own code page.
QString ToDisplayText(std::string_view bytes, int charset);
std::string FromDisplayText(const QString& text);

} // namespace quarvel::objects
