#pragma once
// The engine's only window on the rest of the player.
//
// The script engine never sees a widget, a page or a file system: everything
// it needs from the running publication goes through this interface. The
// shell implements it on the main window; tests implement it with a fake.
// Every call happens on the user-interface thread and may re-enter the
// engine (a dialog or a message pump can run further scripts), so callers
// keep no references into engine state across a call.
//
// Texts are bytes in the publication's code page. Paths are in the Windows
// view that publications see ("Z:\home\ann\titles\"); mapping them to host
// paths is the host's job. No call throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarvel::engine {

// A local date and time as the clock shows it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;     // 1..12
    int day = 1;       // 1..31
    int dayOfWeek = 7; // 1 Sunday .. 7 Saturday
    int hour = 0;      // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Sizes and positions of the main window, in screen pixels.
enum class WindowMetric {
    Left,
    Top,
    Width,
    Height,
    ClientWidth,
    ClientHeight,
    PageAreaWidth,  // [PubWidth]
    PageAreaHeight, // [PubHeight]
};

enum class WindowState { Normal, Minimized, Maximized };

enum class DriveType { CdRom, Network };

// Folders the system reports; nullopt when the query fails.
enum class SystemFolder { System, Windows, Temp };

struct SystemVersion {
    int platformId = 0;
    int major = 0;
    int minor = 0;
};

// The message dialog: title, text ("|" and CR break lines), the captions of
// its buttons separated by "|", and a picture (a publication file name or
// empty).
struct QueryBoxRequest {
    std::string title;
    std::string text;
    std::string buttons;
    std::string picture;
};

// Result of reading a whole file: `error` is 0 or a Windows error code.
struct FileContents {
    int error = 0;
    std::string bytes;
};

// How much the message pump between script lines may process.
enum class PumpMode {
    All,     // every pending message, then one idle pass that never waits
    EscOnly, // scripts are suspended: only a waiting Esc key lets messages through
};

// The page-change commands, handed to the host's navigation.
enum class Navigation { GotoPage, PrevPage, NextPage, FirstPage, LastPage, ReturnToPage };

class Host {
public:
    virtual ~Host() = default;

    // --- clock and locale ---------------------------------------------------
    virtual LocalDateTime now() = 0;
    // The locale's short and long date texts of `date`.
    virtual std::string shortDate(const LocalDateTime& date) = 0;
    virtual std::string longDate(const LocalDateTime& date) = 0;
    virtual std::string monthName(int month) = 0;       // 1..12, full name
    virtual std::string weekdayName(int dayOfWeek) = 0; // 1 Sunday .. 7 Saturday
    virtual std::string timeSuffix(bool afternoon) = 0; // the locale's AM or PM text
    virtual char decimalSeparator() = 0;
    // The system's default locale as its language list names it.
    virtual std::string systemLanguage() = 0;

    // --- clipboard ------------------------------------------------------------
    // Empty when the clipboard holds no text.
    virtual std::string clipboardText() = 0;
    // Empties the clipboard, then puts `text` on it when it is not empty.
    virtual void setClipboardText(std::string_view text) = 0;

    // --- main window ----------------------------------------------------------
    virtual int windowMetric(WindowMetric metric) = 0;
    // Left and Top also become the position the window code remembers; the
    // page-area sizes re-lay every page and notify them of the new layout.
    virtual void setWindowMetric(WindowMetric metric, int value) = 0;
    virtual WindowState windowState() = 0;
    virtual void setWindowState(WindowState state) = 0;
    virtual std::string windowCaption() = 0;
    virtual void setWindowCaption(std::string_view caption) = 0;
    virtual std::int64_t windowHandle() = 0;

    // --- publication and system facts -----------------------------------------
    // The pages: the index of the page being shown or being changed to (the
    // page list's next-page index), -1 when there are no pages; 0 is the
    // master page.
    virtual int nextPageIndex() = 0;
    virtual std::string pageTitle(int index) = 0;
    virtual std::string publicationAuthor() = 0;
    virtual int publicationColors() = 0;
    // The folder of the publication's executable (a trailing "\" is optional).
    virtual std::string publicationFolder() = 0;
    // The program's own path and its command-line arguments.
    virtual std::string programPath() = 0;
    virtual std::vector<std::string> commandLineArguments() = 0;
    virtual std::optional<std::string> systemFolder(SystemFolder folder) = 0;
    // The first drive from A to Z of that type, as its upper-case letter.
    virtual std::optional<char> firstDrive(DriveType type) = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    virtual int screenBitsPerPixel() = 0;
    virtual int screenPlanes() = 0;
    virtual std::optional<std::string> userName() = 0;
    virtual std::optional<SystemVersion> systemVersion() = 0;
    // The serial number of volume "C:\" as the system reports it.
    virtual std::optional<std::uint32_t> volumeSerialNumber() = 0;

    virtual std::string mailServer() = 0;
    // `setByScript` marks the server as chosen by the publication, so that
    // sending mail does not ask the user for one.
    virtual void setMailServer(std::string_view server, bool setByScript) = 0;

    // --- files ----------------------------------------------------------------
    virtual std::string currentDirectory() = 0;
    virtual bool setCurrentDirectory(std::string_view path) = 0;
    virtual FileContents readFile(std::string_view path) = 0;
    // Replaces the file atomically: on failure the old file stays as it was.
    // Returns 0 or a Windows error code.
    virtual int writeFileAtomically(std::string_view path, std::string_view bytes) = 0;
    // The text of archive entry `name` (for example ":Function"), nullopt when
    // there is no such entry or it cannot be read.
    virtual std::optional<std::string> archiveText(std::string_view name) = 0;
    // The stored name of the first file embedded in the publication whose
    // file-name part equals `fileName` without regard to case.
    virtual std::optional<std::string> embeddedFileName(std::string_view fileName) = 0;

    // --- dialogs --------------------------------------------------------------
    // The pressed button's number (1 for the first), 0 when closed otherwise.
    virtual int queryBox(const QueryBoxRequest& request) = 0;
    // The error dialog: the text with the publication's error title, a single
    // OK button and its alert-box picture.
    virtual void showError(std::string_view text) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                                std::string_view initial) = 0;
    // The folder chooser, `initial` preselected (Windows view); the chosen
    // folder, nullopt when cancelled.
    virtual std::optional<std::string> folderBox(std::string_view title, std::string_view initial) {
        return std::nullopt;
    }

    // --- objects and pages ----------------------------------------------------
    // Tells the objects of all pages and the floating windows that a
    // variable changed. `bracketedName` is upper-case with its brackets
    // ("[COUNT]"); without a value the objects read the variable themselves.
    virtual void notifyVariableChanged(std::string_view bracketedName,
                                       const std::optional<std::string>& value) = 0;
    // Whether anything could act on a change of the variable `name` (as
    // written, any case, without brackets). A host that knows no object
    // listens answers false, and the engine then builds no notice at all.
    virtual bool watchesVariable(std::string_view name) { return true; }
    // A property of a named object (custom windows, then the current page,
    // then the other pages); nullopt when there is no such object.
    virtual std::optional<std::string> objectProperty(std::string_view object,
                                                      std::string_view property) = 0;
    // False when there is no such object or it has no such property.
    virtual bool setObjectProperty(std::string_view object, std::string_view property,
                                   std::string_view value) = 0;
    // Whether the publication has a page-change action.
    virtual bool hasPageChangeAction() = 0;
    virtual int currentPageIndex() = 0;
    // A page change by command; `pageName` only for GotoPage. Returns false
    // when the page does not exist (the engine then stops the scripts with a
    // script error). The host reads the running script's pending page and
    // asks the engine to defer the next script (ScriptEngine).
    virtual bool navigate(Navigation kind, std::string_view pageName) = 0;
    // The plain page change that runs the new page's enter action.
    virtual void showPage(int index) = 0;

    // --- message pump and time ------------------------------------------------
    virtual void pumpMessages(PumpMode mode) = 0;
    // Waits `milliseconds` while processing messages (scripts may run).
    virtual void delay(int milliseconds) = 0;
    // Script activity counts as user activity for the idle-return timer.
    virtual void restartIdleTimer() = 0;

    // --- program control (defaults do nothing) ---------------------------------
    // A language string of the publication, 800 (L_OK) to 834 (L_SELECTALL).
    virtual std::string languageString(int id) { return {}; }
    // The value of a publication setting, by its key without "=" (for
    // example "EXITBOXIMAGE" or "HELPFILE"); empty when not set.
    virtual std::string publicationSetting(std::string_view key) { return {}; }
    // The ordinary close of the main window; its vetoes may still refuse it.
    virtual void closeMainWindow() {}
    // Waits while scripts are suspended: only timers and paints are
    // processed (and a waiting Esc key when the publication allows it).
    virtual void delaySuspended(int milliseconds) { delay(milliseconds); }
    // Blocks without processing any message.
    virtual void waitWithoutMessages(int milliseconds) {}
    // Drops the mouse and keyboard input waiting in the message queue.
    virtual void discardInput() {}
    // The mouse pointer in the page area's client coordinates.
    virtual std::optional<std::pair<int, int>> pointerPosition() { return std::nullopt; }
    virtual void setPointerPosition(int x, int y) {}
    // Left button down and, 100 ms later, up at the pointer, sent to the
    // window under it; nothing when there is none.
    virtual void clickAtPointer() {}
    // Extracts the embedded file `name`; its path, nullopt on failure.
    virtual std::optional<std::string> extractEmbeddedFile(std::string_view name) {
        return std::nullopt;
    }
    // Opens the help viewer on `helpFile` at `topic` (the contents when empty).
    virtual void openHelp(std::string_view helpFile, std::string_view topic) {}
    // A one-line note on standard error (a capability this build lacks).
    virtual void notice(std::string_view text) {}

    // --- diagnostics ----------------------------------------------------------
    // One line of --trace output (standard error); a no-op when tracing is off.
    virtual void trace(std::string_view line) = 0;
    virtual bool tracing() = 0;
};

} // namespace quarvel::engine
