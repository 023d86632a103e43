/*
 * Turns a font setting into a QFont and keeps one such font for the whole process, which later
 * calls get as a copy.
 */
#include "dialogs/dialog_font.h"

#include "platform/codepage.h"
#include "platform/font_substitutes.h"

#include <QApplication>
#include <optional>

namespace quarvel::dialogs {
namespace {

std::optional<QFont>& Current() {
    static std::optional<QFont> font;
    return font;
}

} // namespace

QFont MakeDialogFont(const DialogFontSetting& setting) {
    // The family is looked up as bytes and only the result is decoded, with the code page of the
    // setting's own character set.
    QFont font(platform::CodePage::forCharset(setting.charset)
                   .toUnicode(platform::InstalledFontFamily(setting.name)));
    // Qt accepts only sizes above zero; otherwise the font keeps its default size.
    if (setting.pointSize > 0) {
        font.setPointSize(setting.pointSize);
    }
    // The bits combine: style 5 is bold and underlined.
    font.setBold(setting.style & 1);
    font.setItalic(setting.style & 2);
    font.setUnderline(setting.style & 4);
    font.setStrikeOut(setting.style & 8);
    return font;
}

void SetDialogFont(const DialogFontSetting& setting) {
    Current() = MakeDialogFont(setting);
}

QFont DialogFont() {
    if (Current()) {
        return *Current();
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::font()
                                                                     : QFont();
}

} // namespace quarvel::dialogs
