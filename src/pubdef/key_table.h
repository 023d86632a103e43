#pragma once
// The key vocabulary of RUNTIME.PUB: every key with its number, value type,
// scope and default, and the lookup the loader dispatches on.
//
// A key is written with its trailing "=" (markers without). Lookup ignores
// letter case. Keys not in the table give `Key::None` and are ignored.

#include <cstdint>
#include <span>
#include <string_view>

namespace quarvel::pubdef {

// How a value is decoded.
enum class ValueType : std::uint8_t {
    Marker = 0,  // no value
    Text = 1,    // the value unchanged
    Integer = 2, // DecodeInteger
    Boolean = 3, // "Yes" (any case) is true, anything else false
};

// What a text value holds; decides the conversion applied before it is stored.
enum class ValueForm : std::uint8_t {
    Plain,
    Lines,    // 0xB6 bytes become CR LF (action scripts, hints, texts)
    File,     // archive entry name or path, stored as it stands
    Variable, // variable name, stored with square brackets
};

// Where a key applies.
enum class KeyScope : std::uint8_t {
    Publication, // main window and program-wide settings, in any context
    Language,    // the language strings
    Page,        // the current page's background
    Object,      // the current object (its class decides whether it takes it)
    Ignored,     // recognised and dropped
};

// Key numbers, as the loader dispatches on them.
enum class Key : std::int16_t {
    None = 0,
    // publication
    ScreenColors = 1,
    ScreenWidth = 2,
    ScreenHeight = 3,
    Pal = 18,
    AllowEsc = 35,
    AllowPageUpDn = 36,
    Author = 37,
    AutoReturn = 42,
    ReturnTime = 43,
    Title = 61,
    QuarvelVer = 62,
    ExitPassword = 63,
    Icon = 64,
    ReturnAction = 65,
    WindowStyle = 66,
    WindowOrder = 67,
    WindowProps = 71,
    ExtractOp = 75,
    ExtractDir = 76,
    AppCursor = 89,
    HotspotCursor = 90,
    MouseExit = 91,
    ShowErrors = 92,
    ShowMarquee = 93,
    SsPreview = 95,
    BypassPrintDlg = 96,
    SplashScreen = 97,
    StartupAction = 750,
    ShutdownAction = 751,
    ActivateAction = 752,
    DeactivateAction = 753,
    PageChangeAction = 754,
    UseUpdateTimer = 755,
    HelpFile = 757,
    BkndColor = 758,
    ShapeFile = 759,
    ShapeTransColor = 760,
    StartPassword = 761,
    NoCtrlAltDel = 762,
    AlertBoxImage = 763,
    MsgBoxImage = 764,
    CustomFontName = 765,
    CustomFontSize = 766,
    CustomFontStyle = 767,
    LinkColor = 768,
    CustomCharset = 769,
    CacheSize = 770,
    NoPrintScrn = 771,
    SubroutineAction = 903,
    ExitBoxImage = 906,
    // language strings: LanguageFirst + index
    LanguageFirst = 800,
    LanguageLast = 834,
    // page
    NewPage = 4,
    PageColor = 28,
    MasterPage = 31,
    ShowMasterPage = 32,
    PageStyle = 33,
    PageWallpaper = 34,
    PgEnterAction = 54,
    PagePalette = 55,
    PageEffect = 59,
    EffectSpeed = 60,
    PgExitAction = 88,
    PageGradient1 = 112,
    PageGradient2 = 113,
    PageGradientDir = 114,
    WallpaperStyle = 115,
    // common to all objects
    ObjectType = 5,
    X = 6,
    Y = 7,
    W = 8,
    H = 9,
    LineColor = 10,
    LineWidth = 11,
    LineStyle = 12,
    FillColor = 14,
    FillPattern = 15,
    FillMode = 16,
    GroupBegin = 29,
    GroupEnd = 30,
    Name = 98,
    Visible = 102,
    Enabled = 103,
    TabOrder = 105,
    // by class
    TextColor = 17,
    Font = 19,
    WordWrap = 20,
    FileName = 22,
    Text = 26,
    ObjAction = 27,
    Align = 40,
    HotKey = 44,
    FontSize = 52,
    FontStyle = 53,
    VarName = 56,
    InitState = 58,
    Hint = 99,
    ObjEnterAction = 100,
    ObjExitAction = 101,
    ScrollBar = 104,
    FontCharset = 106,
    AutoStart = 121,
    ImageStyle = 200,
    UpImage = 201,
    DownImage = 202,
    OverImage = 203,
    UpTransColor = 204,
    DownTransColor = 205,
    OverTransColor = 206,
    LibImage = 207,
    OverlayText = 208,
    BevelWidth = 209,
    ObjRAction = 210,
    Min = 226,
    Max = 227,
    ThumbSize = 228,
    TrackSize = 229,
    VAlign = 300,
    HMargin = 301,
    VMargin = 302,
    EditLen = 350,
    EditMask = 351,
    EditMultiLine = 352,
    EditScrollBar = 353,
    EditCase = 354,
    EditPassword = 355,
    PictStyle = 400,
    PictTransColor = 402,
    PictMousePan = 403,
    PictZoomFactor = 404,
    Opacity = 405,
    Centered = 406,
    Interval = 450,
    AutoStop = 452,
    VarType = 500,
    Sorted = 501,
    MultiSelect = 502,
    AllowCopy = 550,
    OverrideFont = 551,
    TitleVarName = 600,
    UrlVarName = 601,
    ContextMenu = 602,
    SilentMode = 603,
    TrapPopups = 604,
    ShowToolBar = 605,
    ShowStatusBar = 606,
    NavCompAction = 607,
    EnhSecurity = 608,
    ShowControls = 650,
    LoopPlayback = 651,
    ObjDoneAction = 652,
    ObjCancelAction = 653,
    ObjPlayAction = 654,
    X1 = 700,
    Y1 = 701,
    X2 = 702,
    Y2 = 703,
    LoopTimes = 850,
    AutoSize = 851,
    AutoRewind = 852,
};

struct KeyInfo {
    std::string_view key; // upper case, with "=" unless a marker
    Key number;
    ValueType type;
    ValueForm form;
    KeyScope scope;
    // The default in the file's own notation ("640", "Yes"); empty for keys
    // whose default is empty text or belongs to the object class.
    std::string_view defaultValue;
    // False where the default is not a fixed value (SCREENCOLORS follows the
    // display; ignored keys and object keys have none).
    bool hasDefault = true;
};

// Every key, sorted by key text.
std::span<const KeyInfo> AllKeys();

// Case-insensitive lookup of a key text (with its "=", markers without);
// nullptr when the table does not hold it.
const KeyInfo* FindKey(std::string_view key);

// The table entry of a key number; nullptr for Key::None or an unknown number.
const KeyInfo* FindKey(Key number);

inline constexpr int LanguageIndex(Key number) {
    return static_cast<int>(number) - static_cast<int>(Key::LanguageFirst);
}
inline constexpr bool IsLanguageKey(Key number) {
    return number >= Key::LanguageFirst && number <= Key::LanguageLast;
}

} // namespace quarvel::pubdef
