#pragma once
// The table of script commands: a list of command groups (the built-in group
// "_QVK" first, then one group per plug-in in load order), each holding its
// commands in registration order. Also the two text helpers every command
// line goes through before its arguments are prepared: cutting the command
// word off a line and splitting its quoted arguments.
//
// Look-up walks the groups in order and takes the first command whose name
// matches without regard to ASCII letter case, so a plug-in never hides a
// built-in command and of two plug-ins the one loaded first wins. An index
// keeps that answer without walking the lists on every line.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarvel::engine {

// Parameter type codes; plug-ins pass the same numbers when they register.
enum ParamType : std::uint8_t {
    ptNone = 0,
    ptText = 1,         // substituted; a leading "!" is removed and marks it literal
    ptMessage = 2,      // substituted only (a leading "!" stays)
    ptNumber = 3,       // substituted with empty reading "0", then evaluated
    ptValue = 4,        // as ptNumber, but an empty value stays empty
    ptResourceFile = 5, // a bare file name becomes the embedded file's stored name
    ptVarName = 6,      // names the variable that receives a result
    ptDataFile = 7,     // a literal name is reduced to its file-name part
};

inline constexpr int kMaxParams = 10;

// Group kinds.
inline constexpr std::uint8_t kBuiltInGroup = 0;
inline constexpr std::uint8_t kPlugInGroup = 1;

inline constexpr std::string_view kBuiltInGroupName = "_QVK";

struct ActionRec {
    std::string Name; // as registered, every blank removed
    std::int32_t Code = 0;
    std::array<std::uint8_t, kMaxParams + 1> ParamTypes{}; // indexes 1 to 10
    std::uint8_t ParamCount = 0;

    ParamType type(int n) const {
        return n >= 1 && n <= kMaxParams ? static_cast<ParamType>(ParamTypes[n]) : ptNone;
    }
};

struct ActionGroupRec {
    std::string Name;
    std::string FileName;   // the plug-in library's path; empty for the built-in group
    void* Handle = nullptr; // the loaded library; owned by the plug-in layer
    std::uint8_t Kind = kBuiltInGroup;
    std::deque<ActionRec> Actions; // registration order; references stay valid
    // Called when the group is removed (a plug-in releases its library here).
    std::function<void()> OnRemove;

    int ActionCount() const { return static_cast<int>(Actions.size()); }
    bool isBuiltIn() const { return Kind == kBuiltInGroup; }
};

struct FoundAction {
    const ActionGroupRec* Group = nullptr;
    const ActionRec* Action = nullptr;

    bool isBuiltIn() const { return Group != nullptr && Group->isBuiltIn(); }
    // True for the built-in command of this code (a plug-in command that
    // carries the same number does not count).
    bool isBuiltIn(std::int32_t code) const { return isBuiltIn() && Action->Code == code; }
};

class CommandTable {
public:
    CommandTable() = default;
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;
    ~CommandTable();

    ActionGroupRec& NewActionGroup(std::string name, std::string fileName, void* handle,
                                   std::uint8_t kind);

    // Registers one command: blanks are removed from the name, the first
    // `count` type codes are kept (at most ten). Duplicates are not checked.
    const ActionRec& RegisterAction(ActionGroupRec& group, std::int32_t code, std::string_view name,
                                    std::span<const std::uint8_t> types, std::uint8_t count);

    std::optional<FoundAction> FindAction(std::string_view word) const;

    ActionGroupRec* FindGroupByName(std::string_view name);
    ActionGroupRec* FindGroupByFileName(std::string_view fileName);

    // Unlinks the group, runs its OnRemove and frees its commands.
    void RemoveGroup(const ActionGroupRec& group);

    const std::list<ActionGroupRec>& Groups() const { return groups_; }
    // Changes with every registration and removal; look-ups remembered
    // under an older generation are stale.
    std::uint64_t Generation() const { return generation_; }
    // The built-in group, or nullptr before RegisterBuiltInActions ran.
    const ActionGroupRec* BuiltInGroup() const;

private:
    struct CaseFoldHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const;
    };
    struct CaseFoldEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct IndexEntry {
        FoundAction Found;
        std::size_t GroupPosition = 0;
    };

    void rebuildIndex();
    std::size_t positionOf(const ActionGroupRec& group) const;

    std::list<ActionGroupRec> groups_;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::string, IndexEntry, CaseFoldHash, CaseFoldEqual> index_;
};

// Creates the built-in group "_QVK" with every built-in command.
ActionGroupRec& RegisterBuiltInActions(CommandTable& table);

// The codes of the built-in commands (1 to 137).
namespace code {
inline constexpr std::int32_t
    AlertBox = 1,
    Balloon = 2, CloseWindow = 3, Delay = 4, DOSCommand = 5, ExecuteAddOn = 6, Exit = 7,
    FileCopy = 8, FileDelLine = 9, FileErase = 10, FileExists = 11, FileInsLine = 12, FileRead = 13,
    FileLen = 14, FileWrite = 15, Find = 16, GotoPage = 17, GotoFirstPage = 18, GotoLastPage = 19,
    GotoPrevPage = 20, GotoNextPage = 21, GotoLine = 22, If = 23, ImageWindow = 24,
    InternetLink = 25, Math = 26, MCICommand = 27, Menu = 28, MenuEx = 29, MessageBox = 30,
    PlayCartoonFile = 31, PlayFlicFile = 32, PlaySoundFile = 33, PlayTone = 34, PlayVideoFile = 35,
    PopUpImage = 36, PrintDataFile = 37, PrintImageFile = 38, PrintPage = 39, PrintSetup = 40,
    PrintTextFile = 41, Random = 42, ReturnToPage = 43, SearchStr = 44, SendKeys = 45, SetVar = 46,
    SoundBuzzer = 47, StickyNote = 48, StopMedia = 49, StrDel = 50, StrIns = 51, StrLen = 52,
    SubStr = 53, SystemInfo = 54, TextWindow = 55, While = 56, StrUpper = 57, StrLower = 58,
    StrReplace = 59, SetVolume = 60, GetVolume = 61, ShowObject = 62, HideObject = 63,
    DisableObject = 64, EnableObject = 65, GetObjectInfo = 66, MoveObject = 67, SizeObject = 68,
    RefreshObject = 69, Call = 70, FileOpenBox = 71, FileSaveBox = 72, SaveVariables = 73,
    LoadVariables = 74, ClearVariables = 75, ExtractFilePath = 76, ExtractFileName = 77,
    ExtractFileExt = 78, ExtractFileDrive = 79, BrowserGoTo = 80, BrowserBack = 81,
    BrowserForward = 82, BrowserHome = 83, BrowserSearch = 84, BrowserPrint = 85, BrowserStop = 86,
    GIFPlay = 87, GIFStop = 88, TimerStart = 89, TimerStop = 90, ListBoxGetItem = 91,
    ListBoxAddItem = 92, ListBoxDeleteItem = 93, ListBoxChangeItem = 94, ListBoxSize = 95,
    ListBoxFindItem = 96, ListBoxSort = 97, ListBoxMoveItem = 98, TrackBarSetMin = 99,
    TrackBarSetMax = 100, MediaPlayerPlay = 101, MediaPlayerStop = 102, MediaPlayerPause = 103,
    MediaPlayerRewind = 104, CreateFolder = 105, InputBox = 106, FocusObject = 107,
    GetObjectHandle = 108, HelpTopic = 109, FindFirst = 110, FindNext = 111, RegistryRead = 112,
    RegistryWrite = 113, SystemSound = 114, SendMail = 115, ArticleJumpTo = 116, ExtractFile = 117,
    GoSub = 118, Return = 119, StrParse = 120, DeleteArray = 121, PictureMagnify = 122, Loop = 123,
    ObjectToFront = 124, ObjectToBack = 125, FolderBox = 126, SetMousePos = 127, ClickMouse = 128,
    Run = 129, RemoveFolder = 130, GetMousePos = 131, BrowserExport = 132, PrintImageFileWH = 133,
    Suspend = 134, CustomWindow = 135, CloseCustomWindow = 136, RunQuarvel = 137;
inline constexpr std::int32_t kLastBuiltIn = 137;
} // namespace code

// The command word of a line: the line trimmed of every character of code 32
// or less at both ends, cut before the first blank or double quote when the
// trimmed line holds both; otherwise the whole trimmed line.
std::string_view CommandWord(std::string_view line);

// The quoted arguments of a line. Every double quote toggles "inside quotes";
// a closing quote ends one argument; text outside quotes is ignored. At most
// ten arguments are taken; characters after the tenth closing quote are not
// looked at.
struct SplitResult {
    std::array<std::string, kMaxParams> Param; // Param[0] is the first argument
    int Count = 0;
    bool QuoteOpen = false; // the line ended inside quotes
};

void SplitArguments(std::string_view line, SplitResult& out);
SplitResult SplitArguments(std::string_view line);

// The same split as views into the line: an argument is always the text
// between two quotes.
struct ArgumentViews {
    std::array<std::string_view, kMaxParams> Param;
    int Count = 0;
    bool QuoteOpen = false;
    std::uint16_t HasBracket = 0; // bit i: Param[i] holds a "["
};
ArgumentViews SplitArgumentViews(std::string_view line);

// True when the upper-cased `word` equals `upperKeyword` (ASCII letters only).
bool WordIs(std::string_view word, std::string_view upperKeyword);

} // namespace quarvel::engine
