/*
 * Builds the key table once, on first use, and answers lookups from it. The fixed rows and the
 * generated language keys are merged into one vector, sorted by text, and then indexed by a hash
 * map whose entries point back into that vector. A lookup by text folds the key to upper case and
 * asks the map, while a lookup by number walks the vector. Results are pointers into this shared
 * table, which is constant once built, so callers can keep them without copying.
 */
#include "pubdef/key_table.h"

#include "pubdef/language_strings.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace quarvel::pubdef {
namespace {

using enum ValueType;
using enum ValueForm;
using enum KeyScope;

// One vocabulary entry in literal form, with its fields in the same order as KeyInfo. The views
// point at string literals, so copies made from them stay valid for the whole run. hasDefault is
// separate from defaultValue because empty text can itself be a default: AUTHOR= has "" with true,
// QUARVELVER= has "" with false.
struct Row {
    std::string_view key;
    Key number;
    ValueType type;
    ValueForm form;
    KeyScope scope;
    std::string_view defaultValue;
    bool hasDefault;
};

// The order of rows is free, since the constructor sorts its copy, but the spelling is not: the
// text enters the index as it stands while lookups are folded to upper case, so a lower-case
// letter here would make a row unreachable by text. Value keys carry their "=", the markers
// MASTERPAGE, GROUPBEGIN and GROUPEND do not. A key must also fit in kLongestKey characters.
// Defaults stay in file notation, so SCREENWIDTH= holds the text "640" and not a number. Language
// keys are added separately by Table.
constexpr Row kRows[] = {
    // Publication settings, stored on the main window.
    {"TITLE=", Key::Title, Text, Plain, Publication, "", true},
    {"AUTHOR=", Key::Author, Text, Plain, Publication, "", true},
    {"QUARVELVER=", Key::QuarvelVer, Text, Plain, Ignored, "", false},
    {"SCREENWIDTH=", Key::ScreenWidth, Integer, Plain, Publication, "640", true},
    {"SCREENHEIGHT=", Key::ScreenHeight, Integer, Plain, Publication, "480", true},
    // The default is the display's colour count.
    {"SCREENCOLORS=", Key::ScreenColors, Integer, Plain, Publication, "", false},
    {"PAL=", Key::Pal, Text, Plain, Ignored, "", false},
    {"ICON=", Key::Icon, Text, Plain, Ignored, "", false},
    {"APPCURSOR=", Key::AppCursor, Text, File, Publication, "", true},
    {"HOTSPOTCURSOR=", Key::HotspotCursor, Text, File, Publication, "", true},
    {"EXITPASSWORD=", Key::ExitPassword, Text, Plain, Publication, "", true},
    {"STARTPASSWORD=", Key::StartPassword, Text, Plain, Publication, "", true},
    {"ALLOWESC=", Key::AllowEsc, Boolean, Plain, Publication, "Yes", true},
    {"ALLOWPAGEUPDN=", Key::AllowPageUpDn, Boolean, Plain, Publication, "Yes", true},
    {"WINDOWSTYLE=", Key::WindowStyle, Integer, Plain, Publication, "0", true},
    {"WINDOWORDER=", Key::WindowOrder, Integer, Plain, Publication, "0", true},
    {"WINDOWPROPS=", Key::WindowProps, Integer, Plain, Publication, "31", true},
    {"AUTORETURN=", Key::AutoReturn, Boolean, Plain, Publication, "No", true},
    {"RETURNTIME=", Key::ReturnTime, Integer, Plain, Publication, "60", true},
    {"RETURNACTION=", Key::ReturnAction, Text, Lines, Publication, "", true},
    {"MOUSEEXIT=", Key::MouseExit, Boolean, Plain, Publication, "No", true},
    {"SHOWERRORS=", Key::ShowErrors, Boolean, Plain, Publication, "Yes", true},
    {"SHOWMARQUEE=", Key::ShowMarquee, Boolean, Plain, Publication, "No", true},
    {"SSPREVIEW=", Key::SsPreview, Boolean, Plain, Ignored, "", false},
    {"BYPASSPRINTDLG=", Key::BypassPrintDlg, Boolean, Plain, Publication, "No", true},
    {"SPLASHSCREEN=", Key::SplashScreen, Text, Plain, Ignored, "", false},
    {"STARTUPACTION=", Key::StartupAction, Text, Lines, Publication, "", true},
    {"SHUTDOWNACTION=", Key::ShutdownAction, Text, Lines, Publication, "", true},
    {"ACTIVATEACTION=", Key::ActivateAction, Text, Lines, Publication, "", true},
    {"DEACTIVATEACTION=", Key::DeactivateAction, Text, Lines, Publication, "", true},
    {"PAGECHANGEACTION=", Key::PageChangeAction, Text, Lines, Publication, "", true},
    {"SUBROUTINEACTION=", Key::SubroutineAction, Text, Lines, Publication, "", true},
    {"USEUPDATETIMER=", Key::UseUpdateTimer, Boolean, Plain, Publication, "Yes", true},
    {"HELPFILE=", Key::HelpFile, Text, File, Publication, "", true},
    {"BKNDCOLOR=", Key::BkndColor, Integer, Plain, Publication, "0", true},
    {"SHAPEFILE=", Key::ShapeFile, Text, File, Publication, "", true},
    {"SHAPETRANSCOLOR=", Key::ShapeTransColor, Integer, Plain, Publication, "536870912", true},
    {"NOCTRLALTDEL=", Key::NoCtrlAltDel, Boolean, Plain, Publication, "No", true},
    {"NOPRINTSCRN=", Key::NoPrintScrn, Boolean, Plain, Publication, "No", true},
    {"ALERTBOXIMAGE=", Key::AlertBoxImage, Text, File, Publication, "", true},
    {"MSGBOXIMAGE=", Key::MsgBoxImage, Text, File, Publication, "", true},
    {"EXITBOXIMAGE=", Key::ExitBoxImage, Text, File, Publication, "", true},
    {"CUSTOMFONTNAME=", Key::CustomFontName, Text, Plain, Publication, "MS Sans Serif", true},
    {"CUSTOMFONTSIZE=", Key::CustomFontSize, Integer, Plain, Publication, "8", true},
    {"CUSTOMFONTSTYLE=", Key::CustomFontStyle, Integer, Plain, Publication, "1", true},
    {"CUSTOMCHARSET=", Key::CustomCharset, Integer, Plain, Publication, "1", true},
    {"LINKCOLOR=", Key::LinkColor, Integer, Plain, Publication, "16711680", true},
    {"CACHESIZE=", Key::CacheSize, Integer, Plain, Publication, "30", true},
    {"EXTRACTOP=", Key::ExtractOp, Integer, Plain, Publication, "132", true},
    {"EXTRACTDIR=", Key::ExtractDir, Text, Plain, Publication, "", true},

    // Page keys, applied to the current page's background.
    {"MASTERPAGE", Key::MasterPage, Marker, Plain, Page, "", false},
    {"NEWPAGE=", Key::NewPage, Text, Plain, Page, "", false},
    {"SHOWMASTERPAGE=", Key::ShowMasterPage, Boolean, Plain, Page, "Yes", true},
    {"PAGESTYLE=", Key::PageStyle, Integer, Plain, Page, "0", true},
    {"PAGECOLOR=", Key::PageColor, Integer, Plain, Page, "16777215", true},
    {"PAGEWALLPAPER=", Key::PageWallpaper, Text, File, Page, "", true},
    {"PAGEGRADIENT1=", Key::PageGradient1, Integer, Plain, Page, "16711680", true},
    {"PAGEGRADIENT2=", Key::PageGradient2, Integer, Plain, Page, "255", true},
    {"PAGEGRADIENTDIR=", Key::PageGradientDir, Integer, Plain, Page, "1", true},
    {"WALLPAPERSTYLE=", Key::WallpaperStyle, Integer, Plain, Page, "0", true},
    {"PGENTERACTION=", Key::PgEnterAction, Text, Lines, Page, "", true},
    {"PGEXITACTION=", Key::PgExitAction, Text, Lines, Page, "", true},
    {"PAGEPALETTE=", Key::PagePalette, Text, Plain, Page, "", false},
    {"PAGEEFFECT=", Key::PageEffect, Text, Plain, Page, "", true},
    {"EFFECTSPEED=", Key::EffectSpeed, Integer, Plain, Page, "5", true},

    // Keys every object takes; defaults belong to the object classes.
    {"OBJECTTYPE=", Key::ObjectType, Integer, Plain, Object, "", false},
    {"NAME=", Key::Name, Text, Plain, Object, "", false},
    {"X=", Key::X, Integer, Plain, Object, "", false},
    {"Y=", Key::Y, Integer, Plain, Object, "", false},
    {"W=", Key::W, Integer, Plain, Object, "", false},
    {"H=", Key::H, Integer, Plain, Object, "", false},
    {"LINECOLOR=", Key::LineColor, Integer, Plain, Object, "", false},
    {"LINEWIDTH=", Key::LineWidth, Integer, Plain, Object, "", false},
    {"LINESTYLE=", Key::LineStyle, Integer, Plain, Object, "", false},
    {"FILLCOLOR=", Key::FillColor, Integer, Plain, Object, "", false},
    {"FILLPATTERN=", Key::FillPattern, Integer, Plain, Object, "", false},
    {"FILLMODE=", Key::FillMode, Boolean, Plain, Object, "", false},
    {"VISIBLE=", Key::Visible, Boolean, Plain, Object, "", false},
    {"ENABLED=", Key::Enabled, Boolean, Plain, Object, "", false},
    {"TABORDER=", Key::TabOrder, Integer, Plain, Object, "", false},
    {"GROUPBEGIN", Key::GroupBegin, Marker, Plain, Object, "", false},
    {"GROUPEND", Key::GroupEnd, Marker, Plain, Object, "", false},

    // Keys taken by some object classes.
    {"TEXTCOLOR=", Key::TextColor, Integer, Plain, Object, "", false},
    {"FONT=", Key::Font, Text, Plain, Object, "", false},
    {"FONTSIZE=", Key::FontSize, Integer, Plain, Object, "", false},
    {"FONTSTYLE=", Key::FontStyle, Integer, Plain, Object, "", false},
    {"FONTCHARSET=", Key::FontCharset, Integer, Plain, Object, "", false},
    {"OBJENTERACTION=", Key::ObjEnterAction, Text, Lines, Object, "", false},
    {"OBJEXITACTION=", Key::ObjExitAction, Text, Lines, Object, "", false},
    {"HINT=", Key::Hint, Text, Lines, Object, "", false},
    {"TEXT=", Key::Text, Text, Lines, Object, "", false},
    {"OBJACTION=", Key::ObjAction, Text, Lines, Object, "", false},
    {"OBJRACTION=", Key::ObjRAction, Text, Lines, Object, "", false},
    {"ALIGN=", Key::Align, Integer, Plain, Object, "", false},
    {"KEY=", Key::HotKey, Integer, Plain, Object, "", false},
    {"IMAGESTYLE=", Key::ImageStyle, Integer, Plain, Object, "", false},
    {"UPIMAGE=", Key::UpImage, Text, File, Object, "", false},
    {"DOWNIMAGE=", Key::DownImage, Text, File, Object, "", false},
    {"OVERIMAGE=", Key::OverImage, Text, File, Object, "", false},
    {"UPTRANSCOLOR=", Key::UpTransColor, Integer, Plain, Object, "", false},
    {"DOWNTRANSCOLOR=", Key::DownTransColor, Integer, Plain, Object, "", false},
    {"OVERTRANSCOLOR=", Key::OverTransColor, Integer, Plain, Object, "", false},
    {"LIBIMAGE=", Key::LibImage, Text, File, Object, "", false},
    {"OVERLAYTEXT=", Key::OverlayText, Boolean, Plain, Object, "", false},
    {"BEVELWIDTH=", Key::BevelWidth, Integer, Plain, Object, "", false},
    {"VARNAME=", Key::VarName, Text, Variable, Object, "", false},
    {"INITSTATE=", Key::InitState, Integer, Plain, Object, "", false},
    {"VARTYPE=", Key::VarType, Integer, Plain, Object, "", false},
    {"SORTED=", Key::Sorted, Boolean, Plain, Object, "", false},
    {"MULTISELECT=", Key::MultiSelect, Boolean, Plain, Object, "", false},
    {"WORDWRAP=", Key::WordWrap, Boolean, Plain, Object, "", false},
    {"SCROLLBAR=", Key::ScrollBar, Boolean, Plain, Object, "", false},
    {"EDITLEN=", Key::EditLen, Integer, Plain, Object, "", false},
    {"EDITMASK=", Key::EditMask, Text, Plain, Object, "", false},
    {"EDITMULTILINE=", Key::EditMultiLine, Boolean, Plain, Object, "", false},
    {"EDITCASE=", Key::EditCase, Integer, Plain, Object, "", false},
    {"EDITPASSWORD=", Key::EditPassword, Boolean, Plain, Object, "", false},
    {"HMARGIN=", Key::HMargin, Integer, Plain, Object, "", false},
    {"VMARGIN=", Key::VMargin, Integer, Plain, Object, "", false},
    {"FILENAME=", Key::FileName, Text, File, Object, "", false},
    {"ALLOWCOPY=", Key::AllowCopy, Boolean, Plain, Object, "", false},
    {"OVERRIDEFONT=", Key::OverrideFont, Boolean, Plain, Object, "", false},
    {"PICTSTYLE=", Key::PictStyle, Integer, Plain, Object, "", false},
    {"PICTTRANSCOLOR=", Key::PictTransColor, Integer, Plain, Object, "", false},
    {"PICTMOUSEPAN=", Key::PictMousePan, Boolean, Plain, Object, "", false},
    {"PICTZOOMFACTOR=", Key::PictZoomFactor, Integer, Plain, Object, "", false},
    {"OPACITY=", Key::Opacity, Integer, Plain, Object, "", false},
    {"CENTERED=", Key::Centered, Boolean, Plain, Object, "", false},
    {"AUTOSTART=", Key::AutoStart, Boolean, Plain, Object, "", false},
    {"OBJDONEACTION=", Key::ObjDoneAction, Text, Lines, Object, "", false},
    {"LOOPTIMES=", Key::LoopTimes, Integer, Plain, Object, "", false},
    {"AUTOSIZE=", Key::AutoSize, Boolean, Plain, Object, "", false},
    {"AUTOREWIND=", Key::AutoRewind, Boolean, Plain, Object, "", false},
    {"INTERVAL=", Key::Interval, Integer, Plain, Object, "", false},
    {"AUTOSTOP=", Key::AutoStop, Boolean, Plain, Object, "", false},
    {"MIN=", Key::Min, Integer, Plain, Object, "", false},
    {"MAX=", Key::Max, Integer, Plain, Object, "", false},
    {"THUMBSIZE=", Key::ThumbSize, Integer, Plain, Object, "", false},
    {"TRACKSIZE=", Key::TrackSize, Integer, Plain, Object, "", false},
    {"X1=", Key::X1, Integer, Plain, Object, "", false},
    {"Y1=", Key::Y1, Integer, Plain, Object, "", false},
    {"X2=", Key::X2, Integer, Plain, Object, "", false},
    {"Y2=", Key::Y2, Integer, Plain, Object, "", false},
    {"NAVCOMPACTION=", Key::NavCompAction, Text, Lines, Object, "", false},
    {"TITLEVARNAME=", Key::TitleVarName, Text, Variable, Object, "", false},
    {"URLVARNAME=", Key::UrlVarName, Text, Variable, Object, "", false},
    {"CONTEXTMENU=", Key::ContextMenu, Boolean, Plain, Object, "", false},
    {"SILENTMODE=", Key::SilentMode, Boolean, Plain, Object, "", false},
    {"TRAPPOPUPS=", Key::TrapPopups, Boolean, Plain, Object, "", false},
    {"SHOWTOOLBAR=", Key::ShowToolBar, Boolean, Plain, Object, "", false},
    {"SHOWSTATUSBAR=", Key::ShowStatusBar, Boolean, Plain, Object, "", false},
    {"ENHSECURITY=", Key::EnhSecurity, Boolean, Plain, Object, "", false},
    {"SHOWCONTROLS=", Key::ShowControls, Boolean, Plain, Object, "", false},
    {"LOOPPLAYBACK=", Key::LoopPlayback, Boolean, Plain, Object, "", false},
    {"OBJCANCELACTION=", Key::ObjCancelAction, Text, Lines, Object, "", false},
    {"OBJPLAYACTION=", Key::ObjPlayAction, Text, Lines, Object, "", false},
    // Recognised, taken by no class.
    {"VALIGN=", Key::VAlign, Integer, Plain, Ignored, "", false},
    {"EDITSCROLLBAR=", Key::EditScrollBar, Boolean, Plain, Ignored, "", false},
};

// Folds only a to z and leaves other bytes alone, so the result does not depend on the locale. For
// example 'b' is 98 - 97 + 65 = 66, which is 'B'.
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Orders key texts ignoring ASCII letter case (the table itself is upper case).
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    // Only the common length can be compared byte by byte; going further would read past the end
    // of the shorter text.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char ca = UpperAscii(a[i]);
        const char cb = UpperAscii(b[i]);
        if (ca != cb) {
            // The first differing byte decides. The casts matter where char is signed: without
            // them a byte of 0x80 or above would be negative and sort before the letters.
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        }
    }
    // With an equal common part the shorter text comes first. Two equal texts give false, which
    // std::sort requires of its comparison. "X1=" and "X=" never get here: they differ at the
    // second byte, and '1' (49) sorts before '=' (61).
    return a.size() < b.size();
}

// Keys longer than this are in no table entry.
constexpr std::size_t kLongestKey = 32;

// The members refer to each other: byKey holds views into languageKeys, and byUpperKey holds views
// of the same texts plus pointers into byKey. They must therefore be filled in that order and not
// be changed afterwards. A copied Table would still point into the one it came from, so the single
// instance is only handed out by reference.
struct Table {
    std::vector<KeyInfo> byKey;
    std::vector<std::string> languageKeys; // owns the "L_...=" texts
    std::unordered_map<std::string_view, const KeyInfo*> byUpperKey;

    Table() {
        languageKeys.reserve(kLanguageStringCount);
        for (int i = 0; i < kLanguageStringCount; ++i) {
            // The name list has no "=", but lookups carry it, so "L_OK" is stored as "L_OK=". The
            // joined text exists nowhere else, which is why this vector has to own it. All the
            // texts are finished before views of them are taken below, because growing the vector
            // could move short strings that keep their characters inside the string object.
            languageKeys.push_back(std::string(kLanguageStringNames[i]) + "=");
        }
        // Room for both groups at once, so the two loops below append without reallocating.
        byKey.reserve(std::size(kRows) + kLanguageStringCount);
        for (const Row& row : kRows) {
            byKey.push_back({row.key, row.number, row.type, row.form, row.scope, row.defaultValue,
                             row.hasDefault});
        }
        // Numbers follow the position in kLanguageStringNames: L_OK at 0 gets 800 and L_SELECTALL
        // at 34 gets 834, which is Key::LanguageLast. Reordering the names would therefore change
        // which number a key decodes to. hasDefault is true because empty text counts as the real
        // default here.
        for (int i = 0; i < kLanguageStringCount; ++i) {
            // No built-in texts: a publication that omits a string shows it empty.
            byKey.push_back({languageKeys[i],
                             static_cast<Key>(static_cast<int>(Key::LanguageFirst) + i), Text,
                             Plain, Language, "", true});
        }
        // Gives AllKeys its order by text. It has to run before the index is built, since sorting
        // moves entries between slots and a pointer taken earlier would end up at a different key.
        std::sort(byKey.begin(), byKey.end(), [](const KeyInfo& a, const KeyInfo& b) {
            return LessIgnoringCase(a.key, b.key);
        });
        // Sized for twice the number of entries, so filling the map needs no rehash.
        byUpperKey.reserve(byKey.size() * 2);
        for (const KeyInfo& info : byKey) {
            // From here on byKey must not grow or be reordered, or these pointers would go stale.
            // If two entries had the same text, emplace would keep the first and the second could
            // be found only by number or by listing.
            byUpperKey.emplace(info.key, &info); // table keys are upper case
        }
    }
};

// A function-local static is built on the first call, and the language guarantees that concurrent
// first calls build it once. Code running during static initialisation elsewhere can thus use the
// lookups too, without depending on the order in which source files are initialised.
const Table& TheTable() {
    static const Table table;
    return table;
}

} // namespace

// The span views the shared vector directly, so nothing is copied and it stays valid as long as
// the table does.
std::span<const KeyInfo> AllKeys() {
    return TheTable().byKey;
}

// Expects the key already trimmed and with its "=": "Title=" is folded to "TITLE=" and found,
// while "Title" or " TITLE=" gives nullptr. Empty text also gives nullptr, because no entry has an
// empty key.
const KeyInfo* FindKey(std::string_view key) {
    // This check also protects the fixed buffer below: a text of 33 characters would otherwise be
    // written past its end.
    if (key.size() > kLongestKey) {
        return nullptr;
    }
    // A stack buffer avoids allocating a string for each lookup. It starts uninitialised, so only
    // the first key.size() characters may be read.
    std::array<char, kLongestKey> upper;
    for (std::size_t i = 0; i < key.size(); ++i) {
        upper[i] = UpperAscii(key[i]);
    }
    const auto& index = TheTable().byUpperKey;
    // The explicit length is needed because the buffer has no terminating zero.
    const auto it = index.find(std::string_view(upper.data(), key.size()));
    return it == index.end() ? nullptr : it->second;
}

// The vector is ordered by text and the numbers have gaps, so neither a binary search nor direct
// indexing by number would work; the scan returns the first match.
const KeyInfo* FindKey(Key number) {
    // No entry carries Key::None, so this only saves a full walk that would end in nullptr anyway.
    if (number == Key::None) {
        return nullptr;
    }
    for (const KeyInfo& info : TheTable().byKey) {
        if (info.number == number) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace quarvel::pubdef
