/*
 * Implements the engine's host interfaces in one in-memory object, whose service accessors all
 * return the object itself. A test sets fields, runs the engine and then reads what was recorded.
 * Questions to the user take their replies from queues that the test fills beforehand, in the
 * order the script will ask, with a fixed fallback once a queue is empty. Several setters write
 * the fields that the getters read, so a later script line sees the effect of an earlier one.
 * Records are not cleared between runs; a test that wants a fresh count clears them itself.
 */
#pragma once
// A host for engine tests: every fact is a public field, every effect is
// recorded. Defaults describe a small, quiet publication at 14:05:09 on
// Tuesday 22 December 2026.

#include "engine/host.h"

#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarvel::engine::testing {

class FakeHost : public Host,
                 public Clock,
                 public Clipboard,
                 public MainWindow,
                 public Publication,
                 public SystemFacts,
                 public Mail,
                 public Files,
                 public Dialogs,
                 public Pages,
                 public Objects,
                 public Printing,
                 public Media,
                 public Programs,
                 public EventLoop,
                 public Diagnostics,
                 public Popups {
public:
    // The optional keeps a missing value apart from an empty text. The defaulted comparison lets a
    // test compare the whole list at once.
    struct Notification {
        std::string name;
        std::optional<std::string> value;
        bool operator==(const Notification&) const = default;
    };
    struct NavigationRequest {
        Navigation kind;
        std::string pageName;
    };

    // --- facts ---
    LocalDateTime time{2026, 12, 22, 3, 14, 5, 9, 0};
    // Grows with each call of now(). The time itself stands still unless a test changes it, so
    // this count is how a test sees that the clock was read again.
    int clockReads = 0;
    char separator = '.';
    std::string language = "English (United States)";
    std::string clipboardData;
    // Independent numbers: changing Width leaves ClientWidth as it was.
    std::map<WindowMetric, int> metrics{
        {WindowMetric::Left, 10},           {WindowMetric::Top, 20},
        {WindowMetric::Width, 640},         {WindowMetric::Height, 480},
        {WindowMetric::ClientWidth, 632},   {WindowMetric::ClientHeight, 446},
        {WindowMetric::PageAreaWidth, 632}, {WindowMetric::PageAreaHeight, 446}};
    WindowState state = WindowState::Normal;
    std::string caption = "Tour";
    std::int64_t handle = 4242;
    // Handed out as it stands, not worked out from currentPage, so a test that moves between pages
    // sets both.
    int nextPage = 1;
    // Index 0 is the master page, so the default currentPage of 1 is Welcome.
    std::vector<std::string> pageTitles{"Master", "Welcome", "Second"};
    std::string author = "Ann Author";
    int pubColors = 256;
    std::string pubFolder = "Z:\\home\\ann\\tour";
    std::string program = "Z:\\home\\ann\\tour\\tour.exe";
    std::vector<std::string> arguments;
    // The Temp entry ends in a backslash and the other two do not, so code that joins paths meets
    // both forms. Erase an entry to make that folder unknown.
    std::map<SystemFolder, std::string> folders{{SystemFolder::System, "C:\\WINDOWS\\SYSTEM32"},
                                                {SystemFolder::Windows, "C:\\WINDOWS"},
                                                {SystemFolder::Temp, "Z:\\tmp\\ann\\"}};
    std::map<DriveType, char> drives;
    int screenW = 1024, screenH = 768, bitsPerPixel = 32, planes = 1;
    // This and the next two fields can be reset to play a system that cannot supply the fact.
    std::optional<std::string> user = "ann";
    std::optional<SystemVersion> version = SystemVersion{2, 5, 1};
    std::optional<std::uint32_t> serial = 0x1234ABCDu;
    std::string mailServerName;
    bool mailSetByScript = false;
    // Kept apart from mailServerName: detecting a server does not choose it until setMailServer is
    // called.
    std::string detectedMailServer;
    MailTransportOptions transport;
    bool sending = false;
    std::string cwd = "Z:\\home\\ann";
    bool cwdAccepts = true;
    // false: no object listens, so no change notice is wanted
    bool watchesVariables = true;
    std::map<std::string, std::string> diskFiles; // path -> bytes
    // Looked at before diskFiles, so a path listed in both fails. Paths are matched exactly,
    // letter case included.
    std::map<std::string, int> fileErrors;        // path -> error on read and write
    std::map<std::string, std::string> archive;   // entry name -> text
    std::map<std::string, std::string> embedded;  // file name -> stored name
    bool pageChangeAction = false;
    int currentPage = 1;

    // --- recorded effects ---
    std::vector<Notification> notifications;
    std::vector<std::string> errorsShown;
    std::vector<std::string> alertsShown;
    std::vector<QueryBoxRequest> queries;
    std::deque<int> queryAnswers; // next answers; 0 when none left
    // Both an empty queue and a queued nullopt read as a cancelled box; queue nullopt to cancel
    // one box and still answer the next.
    std::deque<std::optional<std::string>> inputAnswers;
    std::vector<NavigationRequest> navigations;
    std::vector<int> pagesShown;
    std::vector<PumpMode> pumps;
    std::vector<int> delays;
    int idleRestarts = 0;
    std::vector<std::string> traceLines;
    bool traceOn = false;
    // Empty until a test sets it or the engine moves the pointer.
    std::optional<std::pair<int, int>> pointer;
    std::vector<std::pair<int, int>> pointerMoves;
    std::vector<int> waits;
    std::vector<int> suspendedDelays;
    int closes = 0;
    int inputDiscards = 0;
    int clicks = 0;
    std::vector<std::string> notices;
    std::map<std::string, std::string> settings;
    std::vector<std::pair<std::string, std::string>> helpOpened;
    bool helpViewerPresent = true; // what openHelp answers
    struct FindRequest {
        std::string command, text, scope;
        bool operator==(const FindRequest&) const = default;
    };
    std::vector<FindRequest> finds;
    // Page objects the objects service finds (by name, any ASCII case);
    // every call on one is recorded as "call name arguments".
    struct FakeObject : ScriptObject {
        // Inside the parentheses name means the parameter, outside them the member, so the text is
        // moved from the argument into the object.
        FakeObject(std::string name, int type) : name(std::move(name)), type(type) {}
        int objectTypeNumber() const override { return type; }
        std::string name;
        int type;
    };
    // findObject hands out pointers into this list. A deque keeps its elements in place when more
    // are added at the end, where a vector could move them.
    std::deque<FakeObject> objectList;
    // Objects of a test's own classes, searched after objectList.
    std::vector<std::pair<std::string, ScriptObject*>> classObjects;
    // One list for all kinds of call, so the order between, say, a move and a refresh can be
    // checked too.
    std::vector<std::string> objectCalls;
    std::int64_t objectHandleValue = 777;
    // The trailing defaults let the text and setup requests leave out the numbers, and equality
    // compares all the fields.
    struct PrintRequest {
        std::string command, file, header, footer;
        int percent = 0;
        double widthInches = 0, heightInches = 0;
        bool operator==(const PrintRequest&) const = default;
    };
    std::vector<PrintRequest> prints;
    bool printSetupConfirms = true;
    // sending holds just the latest value; this list shows that the flag was raised and then
    // lowered again.
    std::vector<bool> sendingSeen; // setSendingMail calls
    int progressShown = 0;
    int progressClosed = 0;
    std::vector<int> progressUpdates;
    // The update at which the user presses Cancel (from 1); 0: never.
    int cancelAtUpdate = 0;
    std::vector<FlicPlay> flics;
    std::vector<CartoonPlay> cartoons;
    std::vector<std::string> mediaStops;
    std::vector<std::string> mediaCalls;
    std::string mediaError;
    DeviceCommandResult deviceAnswer;
    std::map<std::string, int> volumes;
    // Programs: every start, stroke, opened target and switch, and the answers.
    std::vector<ProgramStart> programStarts;
    int startResult = kProgramStarted;
    std::vector<KeyStroke> typedKeys;
    std::vector<std::string> openedTargets;
    bool openResult = true;
    struct Switch {
        std::string file;
        bool clearVariables = false;
        bool closeWindows = false;
    };
    std::vector<Switch> switches;

    // --- Host: every service is this object ---
    Clock& clock() override { return *this; }
    Clipboard& clipboard() override { return *this; }
    MainWindow& mainWindow() override { return *this; }
    Publication& publication() override { return *this; }
    SystemFacts& system() override { return *this; }
    Mail& mail() override { return *this; }
    Files& files() override { return *this; }
    Dialogs& dialogs() override { return *this; }
    Pages& pages() override { return *this; }
    Objects& objects() override { return *this; }
    Printing& printing() override { return *this; }
    Media& media() override { return *this; }
    Programs& programs() override { return *this; }
    EventLoop& eventLoop() override { return *this; }
    Diagnostics& diagnostics() override { return *this; }
    Popups& popups() override { return *this; }

    // --- Popups: every call recorded as "command arguments" ---
    std::vector<std::string> popupCalls;
    // Taken as they are, without a check against the number of items in the menu.
    std::deque<int> menuAnswers; // chosen items; 0 when none left
    PopupImageResult popupImageResult = PopupImageResult::Shown;
    std::vector<std::string> customWindowObjects{"Group1"}; // objects a custom window finds
    // The views may point at std::to_string temporaries, which live until the end of the calling
    // expression; the text is therefore copied here and no view is kept.
    static std::string Joined(std::initializer_list<std::string_view> parts) {
        std::string line;
        for (std::string_view part : parts) {
            // The blank depends on what has been written so far, so an empty part after the first
            // still adds one: Balloon with no text is recorded with a blank at its end.
            line += line.empty() ? "" : " ";
            line += part;
        }
        return line;
    }
    void balloon(std::string_view text) override {
        popupCalls.push_back(Joined({"Balloon", text}));
    }
    void stickyNote(int x, int y, std::string_view text, int time) override {
        popupCalls.push_back(Joined(
            {"StickyNote", std::to_string(x), std::to_string(y), text, std::to_string(time)}));
    }
    PopupImageResult popUpImage(int x, int y, std::string_view file, int time,
                                std::string_view effect, int speed) override {
        // Recorded before the prepared result is returned, so a call that is answered with a
        // failure shows up too.
        popupCalls.push_back(Joined({"PopUpImage", std::to_string(x), std::to_string(y), file,
                                     std::to_string(time), effect, std::to_string(speed)}));
        return popupImageResult;
    }
    MenuChoice popUpMenu(int x, int y, std::string_view items) override {
        popupCalls.push_back(Joined({"Menu", std::to_string(x), std::to_string(y), items}));
        // One more than the number of bars: Open|Save|Quit has 3 items, and an empty text has 0
        // instead of 1.
        int count = items.empty() ? 0 : 1;
        for (char c : items) {
            count += c == '|' ? 1 : 0;
        }
        int item = 0;
        // front() on an empty queue is undefined, so the queue is tested first and item stays 0
        // when no answer is left.
        if (!menuAnswers.empty()) {
            item = menuAnswers.front();
            menuAnswers.pop_front();
        }
        return {item, count};
    }
    void imageWindow(std::string_view title, int x, int y, std::string_view file) override {
        popupCalls.push_back(
            Joined({"ImageWindow", title, std::to_string(x), std::to_string(y), file}));
    }
    void textWindow(std::string_view title, int x, int y, int w, int h, std::string_view file,
                    bool wrap) override {
        // The flag is written out as a word, so the expected line in a test stays readable.
        popupCalls.push_back(
            Joined({"TextWindow", title, std::to_string(x), std::to_string(y), std::to_string(w),
                    std::to_string(h), file, wrap ? "wrap" : "nowrap"}));
    }
    CustomWindowResult customWindow(std::string_view title, int x, int y, std::string_view name,
                                    std::string_view options) override {
        popupCalls.push_back(
            Joined({"CustomWindow", title, std::to_string(x), std::to_string(y), name, options}));
        // The name must match exactly, letter case included, unlike the lookup in findObject.
        for (const std::string& known : customWindowObjects) {
            if (known == name) {
                return CustomWindowResult::Opened;
            }
        }
        return CustomWindowResult::NoSuchObject;
    }
    void closeWindow(std::string_view key) override {
        popupCalls.push_back(Joined({"CloseWindow", key}));
    }
    void closeCustomWindow(std::string_view key) override {
        popupCalls.push_back(Joined({"CloseCustomWindow", key}));
    }
    // File boxes: the requests, and the answers to give (nullopt: cancelled).
    std::vector<FileBoxRequest> fileBoxes;
    std::deque<std::optional<std::string>> fileAnswers;
    // The open and save boxes share one log and one queue, so answers have to be queued in the
    // order in which the script opens boxes of either kind.
    std::optional<std::string> nextFileAnswer(const FileBoxRequest& request) {
        fileBoxes.push_back(request);
        if (fileAnswers.empty()) {
            return std::nullopt;
        }
        // A copy and not a reference, because pop_front destroys the element.
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> fileOpenBox(const FileBoxRequest& request) override {
        return nextFileAnswer(request);
    }
    std::optional<std::string> fileSaveBox(const FileBoxRequest& request) override {
        return nextFileAnswer(request);
    }


    int startProgram(const ProgramStart& start) override {
        // The request is kept whole and no program is run; startResult answers each start until a
        // test changes it.
        programStarts.push_back(start);
        return startResult;
    }
    TypeOutcome typeKey(const KeyStroke& key) override {
        typedKeys.push_back(key);
        return TypeOutcome::Typed;
    }
    bool openWithDesktop(std::string_view target) override {
        // Copied into a string, since a view is valid just as long as the caller's text.
        openedTargets.emplace_back(target);
        return openResult;
    }
    bool switchPublication(std::string_view file, bool clear, bool close) override {
        switches.push_back({std::string(file), clear, close});
        // Reports success without opening anything; the host's own facts stay as they were.
        return true;
    }

    LocalDateTime now() override {
        ++clockReads;
        return time;
    }
    std::string shortDate(const LocalDateTime& d) override {
        // Fixed month/day/year order without leading zeros, whatever the machine's locale: the
        // default date gives 12/22/2026.
        return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
    }
    std::string longDate(const LocalDateTime& d) override {
        // Days of the week count from 1 for Sunday, so the default value 3 gives Tuesday, December
        // 22, 2026.
        return weekdayName(d.dayOfWeek) + ", " + monthName(d.month) + " " + std::to_string(d.day) +
               ", " + std::to_string(d.year);
    }
    std::string monthName(int month) override {
        static const char* const names[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
        // Months count from 1 and the array from 0; a number outside 1 to 12 gives an empty name
        // instead of reading past the array.
        return month >= 1 && month <= 12 ? names[month - 1] : "";
    }
    std::string weekdayName(int day) override {
        static const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
        return day >= 1 && day <= 7 ? names[day - 1] : "";
    }
    std::string timeSuffix(bool afternoon) override { return afternoon ? "PM" : "AM"; }
    char decimalSeparator() override { return separator; }
    std::string systemLanguage() override { return language; }

    std::string clipboardText() override { return clipboardData; }
    void setClipboardText(std::string_view text) override { clipboardData = std::string(text); }

    // operator[] adds a missing entry with the value 0, so a metric that was not listed reads as
    // 0.
    int windowMetric(WindowMetric m) override { return metrics[m]; }
    void setWindowMetric(WindowMetric m, int value) override { metrics[m] = value; }
    WindowState windowState() override { return state; }
    void setWindowState(WindowState s) override { state = s; }
    std::string windowCaption() override { return caption; }
    void setWindowCaption(std::string_view c) override { caption = std::string(c); }
    std::int64_t windowHandle() override { return handle; }
    void closeMainWindow() override { ++closes; }
    std::optional<std::pair<int, int>> pointerPosition() override { return pointer; }
    void setPointerPosition(int x, int y) override {
        // Stored as well as recorded, so the next glide starts where this one ended.
        pointer = {x, y};
        pointerMoves.emplace_back(x, y);
    }
    void clickAtPointer() override { ++clicks; }

    ScriptObject* findObject(std::string_view name) override {
        auto lower = [](std::string_view text) {
            std::string out(text);
            for (char& ch : out) {
                // Only A to Z are folded, byte by byte and without the locale, so accented letters
                // in two names must agree exactly.
                ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
            }
            return out;
        };
        // By reference, because the address of the element is returned; a copy would be gone when
        // the loop moved on.
        for (FakeObject& object : objectList) {
            if (lower(object.name) == lower(name)) {
                return &object;
            }
        }
        // Reached when objectList has no match, so an object there hides one of the same name
        // here. The pointers are not owned; the test keeps the objects alive.
        for (const auto& [objectName, object] : classObjects) {
            if (lower(objectName) == lower(name)) {
                return object;
            }
        }
        return nullptr;
    }
    void recordObjectCall(std::string call, ScriptObject& object, std::string arguments = {}) {
        // The name is read through the concrete type, so the object passed in must be a
        // FakeObject, like those in objectList.
        call += " " + static_cast<FakeObject&>(object).name;
        if (!arguments.empty()) {
            call += " " + arguments;
        }
        objectCalls.push_back(std::move(call));
    }
    void setObjectShown(ScriptObject& object, bool shown, std::string_view effect,
                        int speed) override {
        // Showing Title with effect Wipe at speed 5 is recorded as "show Title Wipe 5". An empty
        // effect leaves two blanks before the speed.
        recordObjectCall(shown ? "show" : "hide", object,
                         std::string(effect) + " " + std::to_string(speed));
    }
    void setObjectEnabled(ScriptObject& object, bool enabled) override {
        recordObjectCall(enabled ? "enable" : "disable", object);
    }
    void moveObject(ScriptObject& object, int x, int y) override {
        recordObjectCall("move", object, std::to_string(x) + " " + std::to_string(y));
    }
    void sizeObject(ScriptObject& object, int width, int height) override {
        recordObjectCall("size", object, std::to_string(width) + " " + std::to_string(height));
    }
    void objectToFront(ScriptObject& object) override { recordObjectCall("front", object); }
    void objectToBack(ScriptObject& object) override { recordObjectCall("back", object); }
    void focusObject(ScriptObject& object) override { recordObjectCall("focus", object); }
    void refreshObject(ScriptObject& object) override { recordObjectCall("refresh", object); }
    std::string objectInfo(ScriptObject& object, ObjectInfo info) override {
        // The kind is written as its number in both the record and the answer, so a test can match
        // the text a script received to the question asked.
        recordObjectCall("info", object, std::to_string(static_cast<int>(info)));
        return "info " + std::to_string(static_cast<int>(info));
    }
    std::int64_t objectHandle(ScriptObject& object) override {
        recordObjectCall("handle", object);
        return objectHandleValue;
    }

    // -1 says that there is no page at all; otherwise the field is returned without a check
    // against the list.
    int nextPageIndex() override { return pageTitles.empty() ? -1 : nextPage; }
    std::string pageTitle(int index) override {
        // Both ends are checked, so an index of -1 or 3 with the default titles gives an empty
        // text. The cast keeps the comparison signed.
        return index >= 0 && index < static_cast<int>(pageTitles.size()) ? pageTitles[index] : "";
    }
    std::string publicationAuthor() override { return author; }
    int publicationColors() override { return pubColors; }
    std::string publicationFolder() override { return pubFolder; }
    std::string languageString(int id) override {
        // Two ids have real words because the exit question builds its buttons from them. Another
        // id comes back as L and its number, such as L5 for 5, which shows which text was asked
        // for.
        return id == 802 ? "Yes" : id == 803 ? "No" : "L" + std::to_string(id);
    }
    std::string publicationSetting(std::string_view key) override {
        // Keys are matched exactly, and a key that is not set gives an empty text, the same as one
        // set to nothing.
        auto it = settings.find(std::string(key));
        return it == settings.end() ? std::string() : it->second;
    }
    std::optional<std::string> extractEmbeddedFile(std::string_view name) override {
        auto it = embedded.find(std::string(name));
        if (it == embedded.end()) {
            return std::nullopt;
        }
        // The path is built from the stored name, not the one asked for. Nothing is added to
        // diskFiles, so reading the path with readFile fails unless the test puts a file there.
        return "Z:\\tmp\\extract\\" + it->second;
    }
    std::string programPath() override { return program; }
    std::vector<std::string> commandLineArguments() override { return arguments; }
    std::optional<std::string> systemFolder(SystemFolder f) override {
        auto it = folders.find(f);
        // Wrapping the text gives both branches one type; nullopt and a plain string have none in
        // common.
        return it == folders.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<char> firstDrive(DriveType t) override {
        auto it = drives.find(t);
        return it == drives.end() ? std::nullopt : std::optional<char>(it->second);
    }
    int screenWidth() override { return screenW; }
    int screenHeight() override { return screenH; }
    int screenBitsPerPixel() override { return bitsPerPixel; }
    int screenPlanes() override { return planes; }
    std::optional<std::string> userName() override { return user; }
    std::optional<SystemVersion> systemVersion() override { return version; }
    std::optional<std::uint32_t> volumeSerialNumber() override { return serial; }
    std::string mailServer() override { return mailServerName; }
    void setMailServer(std::string_view server, bool byScript) override {
        mailServerName = std::string(server);
        // Remembers who set the name, and mailServerChosen answers from this flag alone, not from
        // whether a name is present.
        mailSetByScript = byScript;
    }
    bool mailServerChosen() override { return mailSetByScript; }
    std::string detectMailServer() override { return detectedMailServer; }
    MailTransportOptions mailTransportOptions() override { return transport; }
    bool sendingMail() override { return sending; }
    void setSendingMail(bool value) override {
        sending = value;
        sendingSeen.push_back(value);
    }
    void showMailProgress(std::string_view, std::string_view) override { ++progressShown; }
    bool updateMailProgress(int percent) override {
        progressUpdates.push_back(percent);
        // With cancelAtUpdate at 2, the first update compares 1 < 2 and goes on, the second
        // compares 2 < 2 and reports Cancel, and so do later ones.
        return cancelAtUpdate == 0 || static_cast<int>(progressUpdates.size()) < cancelAtUpdate;
    }
    void closeMailProgress() override { ++progressClosed; }

    // A page of that name that is not the master page.
    bool printPage(std::string_view name) override {
        prints.push_back({"PrintPage", std::string(name), {}, {}});
        // Starts at 1 to pass over the master page: Welcome is found, Master is not. The request
        // is recorded either way.
        for (std::size_t i = 1; i < pageTitles.size(); ++i) {
            if (pageTitles[i] == name) {
                return true;
            }
        }
        return false;
    }
    void printImageFile(std::string_view file, int percent, double width, double height) override {
        prints.push_back({"PrintImageFile", std::string(file), {}, {}, percent, width, height});
    }
    void printTextFile(std::string_view header, std::string_view footer,
                       std::string_view file) override {
        // The record holds the file before the header and footer, although the call takes it last.
        prints.push_back(
            {"PrintTextFile", std::string(file), std::string(header), std::string(footer)});
    }
    bool printSetup() override {
        prints.push_back({"PrintSetup", {}, {}, {}});
        return printSetupConfirms;
    }

    std::string currentDirectory() override { return cwd; }
    bool setCurrentDirectory(std::string_view path) override {
        // A refusal leaves cwd as it was, so a script that reads it back still sees the old
        // folder.
        if (!cwdAccepts) {
            {
                {
                    { return false; }
                }
            }
        }
        // Accepted without a check that such a folder exists.
        cwd = std::string(path);
        return true;
    }
    FileContents readFile(std::string_view path) override {
        std::string key(path);
        // A prepared error comes first, then 2 for a path that is not in diskFiles, then 0 with
        // the bytes. An empty file is thus told apart from a missing one by the number.
        if (auto e = fileErrors.find(key); e != fileErrors.end()) {
            {
                {
                    { return {e->second, {}}; }
                }
            }
        }
        auto it = diskFiles.find(key);
        if (it == diskFiles.end()) {
            {
                {
                    { return {2, {}}; }
                }
            }
        }
        return {0, it->second};
    }
    int writeFileAtomically(std::string_view path, std::string_view bytes) override {
        std::string key(path);
        // Returning before the store leaves the earlier contents in place, as a failed atomic
        // write must.
        if (auto e = fileErrors.find(key); e != fileErrors.end()) {
            {
                {
                    { return e->second; }
                }
            }
        }
        // Replaces the whole contents; nothing is appended.
        diskFiles[key] = std::string(bytes);
        return 0;
    }
    std::optional<std::string> archiveText(std::string_view name) override {
        // The key is the full entry name, so a script reached through Call is stored with its
        // leading colon.
        auto it = archive.find(std::string(name));
        return it == archive.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    std::optional<std::string> embeddedFileName(std::string_view fileName) override {
        auto it = embedded.find(std::string(fileName));
        return it == embedded.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    int queryBox(const QueryBoxRequest& request) override {
        // Recorded before an answer is looked for, so a question without a prepared answer is
        // still seen.
        queries.push_back(request);
        if (queryAnswers.empty()) {
            {
                {
                    { return 0; }
                }
            }
        }
        int answer = queryAnswers.front();
        queryAnswers.pop_front();
        return answer;
    }
    void showError(std::string_view text) override { errorsShown.emplace_back(text); }
    void showAlert(std::string_view text) override { alertsShown.emplace_back(text); }
    std::optional<std::string> inputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        if (inputAnswers.empty()) {
            {
                {
                    { return std::nullopt; }
                }
            }
        }
        auto answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> folderBox(std::string_view, std::string_view) override {
        // A folder box is cancelled each time; there is no queue for its answers.
        return std::nullopt;
    }
    void openFind(std::string_view scope) override {
        // Find, FindFirst and FindNext share one list. Fields that a command does not use are left
        // empty, so expected entries must leave them empty too.
        finds.push_back({"Find", "", std::string(scope)});
    }
    void findFirst(std::string_view text, std::string_view scope) override {
        finds.push_back({"FindFirst", std::string(text), std::string(scope)});
    }
    void findNext() override { finds.push_back({"FindNext", "", ""}); }
    bool openHelp(std::string_view file, std::string_view topic) override {
        // The attempt is recorded even when helpViewerPresent is false and the call reports
        // failure.
        helpOpened.emplace_back(file, topic);
        return helpViewerPresent;
    }

    void notifyVariableChanged(std::string_view name,
                               const std::optional<std::string>& value) override {
        notifications.push_back({std::string(name), value});
    }
    // The name is ignored: one switch answers for all variables.
    bool watchesVariable(std::string_view) override { return watchesVariables; }
    int currentPageIndex() override { return currentPage; }
    bool navigate(Navigation kind, std::string_view pageName) override {
        // The request is recorded and accepted, but currentPage does not move; a test that needs
        // the new page sets it by hand.
        navigations.push_back({kind, std::string(pageName)});
        return true;
    }
    void showPage(int index) override { pagesShown.push_back(index); }
    bool articleJumpTo(std::string_view name, std::string_view bookmark) override {
        // The list is declared at the end of the class, which a member function's body may use all
        // the same.
        articleJumps.emplace_back(name, bookmark);
        // The name "missing" is the one way to make a jump fail.
        return name != "missing";
    }

    void playFlic(const FlicPlay& request) override { flics.push_back(request); }
    void playCartoon(const CartoonPlay& request) override { cartoons.push_back(request); }
    void stopMedia(std::string_view what) override { mediaStops.emplace_back(what); }
    std::string playSound(std::string_view file, std::string_view options) override {
        // Sounds, videos, device commands, tones and system sounds go into one list, each with its
        // own first word, so their order can be checked as well.
        mediaCalls.push_back("sound " + std::string(file) + " " + std::string(options));
        return mediaError;
    }
    std::string playVideo(const VideoPlay& r) override {
        // The order is x, y, width, height, file, options, with one blank between them: "video 1 2
        // 30 40 a.avi loop".
        mediaCalls.push_back("video " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                             std::to_string(r.width) + " " + std::to_string(r.height) + " " +
                             r.file + " " + r.options);
        return mediaError;
    }
    DeviceCommandResult deviceCommand(std::string_view command) override {
        mediaCalls.push_back("mci " + std::string(command));
        return deviceAnswer;
    }
    void playTone(int frequency) override {
        mediaCalls.push_back("tone " + std::to_string(frequency));
    }
    void systemSound(std::string_view name) override {
        mediaCalls.push_back("system " + std::string(name));
    }
    // A line that was not set reads as 0, and asking for it adds the entry to the map.
    int volume(std::string_view line) override { return volumes[std::string(line)]; }
    void setVolume(std::string_view line, int volume) override {
        // Stored without limits, so a test sees exactly the number that the engine passed.
        volumes[std::string(line)] = volume;
    }
    void pumpMessages(PumpMode mode) override { pumps.push_back(mode); }
    // None of the wait calls sleeps or moves the clock; each goes into a list of its own, which
    // shows the path the engine chose while the test runs at full speed.
    void delay(int milliseconds) override { delays.push_back(milliseconds); }
    void delaySuspended(int milliseconds) override { suspendedDelays.push_back(milliseconds); }
    void waitWithoutMessages(int milliseconds) override { waits.push_back(milliseconds); }
    void discardInput() override { ++inputDiscards; }
    void restartIdleTimer() override { ++idleRestarts; }

    void trace(std::string_view line) override {
        // Lines that arrive while tracing is off are dropped, so a test must set traceOn before
        // the run.
        if (traceOn) {
            {
                {
                    { traceLines.emplace_back(line); }
                }
            }
        }
    }
    bool tracing() override { return traceOn; }
    void notice(std::string_view text) override { notices.emplace_back(text); }

    std::vector<std::pair<std::string, std::string>> articleJumps;
};

} // namespace quarvel::engine::testing
