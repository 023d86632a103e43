#pragma once
// The one font of every dialog the player shows, from the publication's
// CUSTOMFONTNAME, CUSTOMFONTSIZE, CUSTOMFONTSTYLE and CUSTOMCHARSET.

#include <QFont>
#include <string>

namespace quarvel::dialogs {

struct DialogFontSetting {
    std::string name = "MS Sans Serif"; // bytes in the character set's code page
    int pointSize = 8;
    int style = 1; // low four bits: 1 bold, 2 italic, 4 underline, 8 strike-out
    int charset = 1;
};

QFont MakeDialogFont(const DialogFontSetting& setting);

// The process-wide dialog font; the application's font until set.
void SetDialogFont(const DialogFontSetting& setting);
QFont DialogFont();

} // namespace quarvel::dialogs
