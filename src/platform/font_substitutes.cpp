/*
 * Maps a Windows font family to an installed one by walking a constant table until a whole name
 * matches. Case is ignored for ASCII letters only, and a name without a row comes back as it was
 * given. The table is the only data involved, so lookups need no set-up.
 */
#include "platform/font_substitutes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quarvel::platform {

namespace {

using Substitute = std::pair<std::string_view, std::string_view>;

// Debian's fonts-liberation2, fonts-dejavu and fonts-urw-base35.
constexpr std::array kSubstitutes{
    Substitute{"Arial", "Liberation Sans"},
    Substitute{"Arial Black", "Liberation Sans"},
    Substitute{"Arial Narrow", "Nimbus Sans Narrow"},
    Substitute{"Helvetica", "Liberation Sans"},
    Substitute{"MS Sans Serif", "Liberation Sans"},
    Substitute{"Microsoft Sans Serif", "Liberation Sans"},
    Substitute{"MS Shell Dlg", "Liberation Sans"},
    Substitute{"MS Shell Dlg 2", "Liberation Sans"},
    Substitute{"System", "Liberation Sans"},
    Substitute{"Small Fonts", "Liberation Sans"},
    Substitute{"Tahoma", "Liberation Sans"},
    Substitute{"Segoe UI", "Liberation Sans"},
    Substitute{"Verdana", "DejaVu Sans"},
    Substitute{"Times New Roman", "Liberation Serif"},
    Substitute{"Times", "Liberation Serif"},
    Substitute{"MS Serif", "Liberation Serif"},
    Substitute{"Georgia", "DejaVu Serif"},
    Substitute{"Book Antiqua", "P052"},
    Substitute{"Palatino Linotype", "P052"},
    Substitute{"Bookman Old Style", "URW Bookman"},
    Substitute{"Century Schoolbook", "C059"},
    Substitute{"Century Gothic", "URW Gothic"},
    Substitute{"Courier New", "Liberation Mono"},
    Substitute{"Courier", "Liberation Mono"},
    Substitute{"Lucida Console", "Liberation Mono"},
    Substitute{"Consolas", "Liberation Mono"},
    Substitute{"Fixedsys", "Liberation Mono"},
    Substitute{"Terminal", "Liberation Mono"},
    Substitute{"Symbol", "Standard Symbols PS"},
    Substitute{"Wingdings", "D050000L"},
    Substitute{"Webdings", "D050000L"},
    Substitute{"Zapf Dingbats", "D050000L"},
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The lengths are compared first because this form of std::equal reads as many characters from
    // b as a holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   // 'T' becomes 't' by its offset from 'A', whatever the locale; bytes outside A
                   // to Z must match exactly.
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

} // namespace

// The result is a view: on a match it points into the constant table, otherwise at the caller's
// own characters, so it must not outlive them.
std::string_view InstalledFontFamily(std::string_view windowsFamily) {
    for (const auto& [windows, installed] : kSubstitutes) {
        // Whole names are compared, so "ARIAL BLACK" passes the "Arial" row and stops at "Arial
        // Black".
        if (EqualsNoCase(windows, windowsFamily)) {
            return installed;
        }
    }
    return windowsFamily;
}

} // namespace quarvel::platform
