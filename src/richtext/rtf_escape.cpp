/*
 * Puts a backslash before the three characters that have a meaning in RTF and passes other bytes
 * on unchanged.
 */
#include "richtext/rtf_escape.h"

namespace quarvel::richtext {

void AppendRtfEscaped(std::string& out, char c) {
    if (c == '\\' || c == '{' || c == '}') {
        out.push_back('\\');
    }
    out.push_back(c);
}

void AppendRtfEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        AppendRtfEscaped(out, c);
    }
}

} // namespace quarvel::richtext
