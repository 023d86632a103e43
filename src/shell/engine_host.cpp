/*
 * Connects the script engine to the running player: the engine's questions and orders arrive as
 * method calls and are answered from the main window, the publication's settings and archive, Qt
 * and the host system. The constructor builds the variable store, the engine and the services and
 * registers the command handlers; attachPages() then joins the engine to the page session, so page
 * methods have to cope with a missing page list or navigator. Text passes between code page bytes
 * and QString, and paths between their Windows and host forms, at this boundary. The delay loops
 * watch the engine's closing state, which CloseWatcher sets once the main window has really
 * closed.
 */
#include "shell/engine_host.h"

#include "commands/article_commands.h"
#include "commands/dialog_commands.h"
#include "commands/file_command_registration.h"
#include "commands/find_commands.h"
#include "commands/input_object_commands.h"
#include "commands/mail_commands.h"
#include "commands/media_commands.h"
#include "commands/object_commands.h"
#include "commands/picture_commands.h"
#include "commands/popup_commands.h"
#include "commands/print_commands.h"
#include "commands/run_commands.h"
#include "commands/text_file_io.h"
#include "container/archive.h"
#include "dialogs/find_form.h"
#include "dialogs/folder_browse.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/input_box.h"
#include "dialogs/query_box.h"
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "objects/article.h"
#include "objects/find_object.h"
#include "objects/object_messages.h"
#include "objects/variable_watch.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/host_volumes.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "platform/windows_version.h"
#include "pubdef/language_strings.h"
#include "shell/engine_host_escape.h"
#include "shell/mail_service.h"
#include "shell/media_service.h"
#include "shell/page_objects.h"
#include "shell/player_options.h"
#include "shell/popup_service.h"
#include "shell/print_service.h"
#include "shell/program_service.h"
#include "shell/run_mode.h"
#include "shell/work_form.h"
#include "shell/x11_click.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <memory>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quarvel::shell {
namespace {

// Scripts number the language strings from here while the table counts from 0: languageString(803)
// reads entry 803 - 800 = 3.
constexpr int kFirstLanguageString = 800;

// Checked by both delay loops next to the engine's own closing state, so a wait does not go on
// while the application object is being torn down.
bool ApplicationTerminating() {
    return QCoreApplication::closingDown();
}

// The engine holds text as bytes in the publication's code page, Qt as UTF-16. The code page is
// looked up at each call rather than kept, so both directions use whichever one is current.
std::string FromUnicode(const QString& text) {
    return platform::CurrentCodePage().fromUnicode(text);
}

QString ToUnicode(std::string_view text) {
    return platform::CurrentCodePage().toUnicode(text);
}

// Takes over the calendar part only; the time of day and the weekday in the engine's value are
// ignored, and Qt derives the weekday from the date itself.
QDate DateOf(const engine::LocalDateTime& date) {
    return QDate(date.year, date.month, date.day);
}

// Swallows mouse and keyboard input while installed.
class InputDropper : public QObject {
protected:
    // Returning true ends the event's delivery before its receiver sees it. Timers, paints and
    // everything else not listed return false and are handled as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};

// While a suspended Delay waits: an Esc key for the main window goes
// through; every other mouse and keyboard event is held and posted again
// by handOn(), so a resume without NOBUFFER can still drop it.
class EscapeOnlyFilter : public QObject {
public:
    // The filter is meant to be installed on the application object, where it sees the events of
    // every window; the window given here only decides which Esc keys may pass.
    explicit EscapeOnlyFilter(QWidget& window) : window_(&window) {}

    // Call this after the filter has been removed, or the reposted events would be caught and held
    // again. They are posted in the order they came and handled at the next round of event
    // processing, not inside this call.
    void handOn() {
        for (Held& held : held_) {
            // The receiver may have been destroyed during the wait; its QPointer is then null, and
            // the event is freed with the list below.
            if (held.receiver) {
                // postEvent takes ownership of the event and deletes it after delivery, hence
                // release() and not get().
                QCoreApplication::postEvent(held.receiver, held.event.release());
            }
        }
        held_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Both the press and the release of Esc pass, so the window sees a complete keystroke.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && ForWindow(watched)) {
                return false;
            }
            // Any other key, and an Esc meant for another window, is held like the mouse events.
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            // The original event belongs to its sender and is gone after delivery, so a copy is
            // kept. Returning true stops the original from reaching its receiver now.
            held_.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
            return true;
        case QEvent::ShortcutOverride:
            // Qt sends this query ahead of a key press to ask whether a widget wants the key for
            // itself. It is not held, as the key press that belongs to it is; for keys other than
            // Esc it is swallowed, so no shortcut fires during the wait.
            return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
        default:
            return false;
        }
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    // A key event passes the application filter more than once: first addressed to the native
    // QWindow, then to the widget with the focus. Both forms have to be recognised, since holding
    // the first would keep the second from ever being made.
    bool ForWindow(QObject* watched) const {
        if (window_ == nullptr) {
            return false;
        }
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            // Compares top-level windows, so an Esc addressed to a child widget such as a control
            // on a page counts as one for the main window.
            return widget->window() == window_;
        }
        return watched == static_cast<QObject*>(window_->windowHandle());
    }

    // Guarded, because events handled during the wait can destroy the window; ForWindow() then
    // answers false and every key is held.
    QPointer<QWidget> window_;
    std::vector<Held> held_;
};

// Qt numbers weekdays 1 Monday .. 7 Sunday; scripts 1 Sunday .. 7 Saturday.
int QtWeekday(int dayOfWeek) {
    // Sunday is the one day that wraps: 1 becomes 7, while 2 (Monday) becomes 1 and 7 (Saturday)
    // becomes 6. The caller checks the range first.
    return dayOfWeek == 1 ? 7 : dayOfWeek - 1;
}

} // namespace

// However the main window closes (Exit, the close box, --exit-after, a
// termination signal), once the close is accepted every running script
// stops at its next line: the window hides right after accepting.
class EngineHost::CloseWatcher : public QObject {
public:
    // Keeps a reference to the engine, so the watcher must not receive events after the engine is
    // gone; the host's destructor takes it off the window for that reason.
    explicit CloseWatcher(engine::ScriptEngine& engine) : engine_(engine) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            // An accepted close hides the window at once; a refused one
            // must not make a later hide count.
            closeAsked_ = true;
            // Runs on the next round of the event loop, after the close event has been dealt with.
            // An accepted close has hidden the window by then; after a refused one the flag is
            // simply cleared.
            QTimer::singleShot(0, this, [this] { closeAsked_ = false; });
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && closeAsked_) {
            // A hide counts only when the program caused it (not spontaneous, as one from the
            // window system would be) and a close was just asked for. A script that merely hides
            // the window therefore keeps running.
            engine_.SetClosing(true);
            engine_.ResetForClose();
        }
        // The filter only watches: the window still gets its close and hide events.
        return false;
    }

private:
    engine::ScriptEngine& engine_;
    bool closeAsked_ = false;
};

// The order of construction matters: the engine refers to the variable store, and the popup
// service and the close watcher refer to the engine, so each is made after what it needs. The
// callbacks given to the services capture this host and must not be called after it is destroyed.
EngineHost::EngineHost(TWorkForm& form, EngineHostOptions options)
    : form_(form), options_(std::move(options)) {
    const QString point = QLocale::system().decimalPoint();
    // The separator is kept as one byte, so only a single ASCII character is taken over, for
    // instance the comma of a German locale. With any other the member keeps the value it was
    // initialised with.
    if (point.size() == 1 && point[0].unicode() < 128) {
        decimalSeparator_ = static_cast<char>(point[0].unicode());
    }
    mail_ = std::make_unique<MailService>(form_);
    const PlayerOptions& player = CurrentPlayerOptions();
    printing_ = std::make_unique<PrintService>(
        form_,
        printing::PrintSettings{QString::fromStdString(player.printToDir), player.headless,
                                ToUnicode(form_.applicationTitle())},
        [this](std::string_view text) { showError(text); });
    // The store reports changes back to this host, and the engine works on the store; hence the
    // store comes first.
    variables_ = std::make_unique<engine::VariableStore>(*this);
    engine_ = std::make_unique<engine::ScriptEngine>(*this, *variables_);
    const pubdef::PublicationSettings& settings = form_.settings();
    variables_->setShowErrors(settings.showErrors);
    engine_->SetAllowEsc(settings.allowEsc);
    engine_->SetSubroutineText(settings.subroutineAction);
    // The milliseconds since 1970 are cut to their low 32 bits, which differ between two starts
    // unless these fall in the same millisecond or a whole multiple of about 49.7 days apart.
    engine_->SeedRandom(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));

    // The hourglass: the application's wait cursor.
    commands::RegisterFileCommands(engine_->Handlers(), commands::FileCommandEnvironment{});
    commands::RegisterDialogCommands(engine_->Handlers());
    commands::RegisterFindCommands(engine_->Handlers());
    commands::RegisterInputObjectCommands(engine_->Handlers());
    commands::RegisterPictureCommands(engine_->Handlers());
    commands::RegisterObjectCommands(engine_->Handlers());
    // Made before any page is attached, which works because the environment holds functions that
    // look up the page list and navigator when they are called.
    objects_ = std::make_unique<PageObjects>(pageObjectsEnvironment());
    commands::RegisterMailCommands(engine_->Handlers());
    commands::RegisterPrintCommands(engine_->Handlers());
    commands::RegisterArticleCommands(engine_->Handlers());
    commands::RegisterMediaCommands(engine_->Handlers());
    media_ = std::make_unique<MediaService>(form_);
    commands::RegisterRunCommands(engine_->Handlers());
    // What the program service may know of and do to the player, handed over as functions. They
    // read the host's state at the moment of the call, so a later change of folder, window or
    // engine state is seen.
    ProgramEnvironment programs;
    programs.publicationFolder = [this] { return platform::ToHostPath(publicationFolder()).path; };
    programs.currentDirectorySet = [this] { return currentDirectorySet_; };
    programs.setMainWindowEnabled = [this](bool enabled) { form_.setEnabled(enabled); };
    // Ends the wait for another program when the player is closing, when its window is no longer
    // visible, or when Esc is held down in it and the publication allows Esc. The key's state is
    // asked for directly, without handling any events.
    programs.stopWaiting = [this] {
        return engine_->Closing() || !form_.isVisible() ||
               (engine_->AllowEsc() && EscapeKeyDownIn(static_cast<std::uintptr_t>(form_.winId())));
    };
    programs.switchPublication = [this](std::string_view file, bool clear, bool close) {
        // Without a handler set for switching, the answer is false and nothing is called.
        return switchPublication_ && switchPublication_(file, clear, close);
    };
    programs_ = std::make_unique<ProgramService>(std::move(programs));
    commands::RegisterPopupCommands(engine_->Handlers());
    popups_ = std::make_unique<PopupService>(form_, *engine_);

    // Installed last, when the engine it reports to exists. From here on an accepted close of the
    // window stops the running scripts.
    closeWatcher_ = std::make_unique<CloseWatcher>(*engine_);
    form_.installEventFilter(closeWatcher_.get());
}

engine::Mail& EngineHost::mail() {
    return *mail_;
}

engine::Printing& EngineHost::printing() {
    return *printing_;
}

EngineHost::~EngineHost() {
    // The window is only borrowed and is not destroyed with the host. The filter comes off in the
    // destructor's body, before the members, and with them the engine the watcher refers to, are
    // destroyed.
    form_.removeEventFilter(closeWatcher_.get());
}

engine::Popups& EngineHost::popups() {
    return *popups_;
}

engine::Media& EngineHost::media() {
    return *media_;
}

engine::Programs& EngineHost::programs() {
    return *programs_;
}

void EngineHost::attachPages() {
    // StartupAction runs with the first page shown (page navigation).
    const pubdef::PublicationSettings& settings = form_.settings();
    // The link colour and the captions for the copy and select-all entries are given to the
    // session before attach(), since attaching is what brings up the first page.
    objects::RichTextSettings richText;
    richText.linkColor = settings.linkColor;
    richText.copyCaption = form_.languageStrings()[pubdef::L_COPY];
    richText.selectAllCaption = form_.languageStrings()[pubdef::L_SELECTALL];
    form_.session().setRichTextSettings(std::move(richText));
    form_.session().attach(*engine_, settings.pageChangeAction, settings.startupAction,
                           settings.showMarquee);
    // The navigator is asked for only after attach() and may still be missing; then neither the
    // idle timer hook nor the media service is connected.
    if (pages::PageNavigator* navigator = form_.session().navigator()) {
        navigator->hooks().restartIdleTimer = [this] { restartIdleTimer(); };
        media_->attach(*navigator);
    }
    // Comes last, so the session counts as switching publications until its pages are attached.
    form_.session().setSwitchingPublication(false);
}

// --- clock and locale ------------------------------------------------------------

engine::LocalDateTime EngineHost::now() {
    // The clock is read once and then split. Asking for the date and the time separately could
    // pair the old day with 00:00 around midnight.
    const QDateTime current = QDateTime::currentDateTime();
    const QDate date = current.date();
    const QTime time = current.time();
    // Turns Qt's weekday into the scripts' numbering: Monday 1 % 7 + 1 = 2, Saturday 6 % 7 + 1 =
    // 7, Sunday 7 % 7 + 1 = 1. QtWeekday() is the way back.
    return {date.year(), date.month(),  date.day(),    date.dayOfWeek() % 7 + 1,
            time.hour(), time.minute(), time.second(), time.msec()};
}

std::string EngineHost::shortDate(const engine::LocalDateTime& date) {
    return FromUnicode(QLocale::system().toString(DateOf(date), QLocale::ShortFormat));
}

std::string EngineHost::longDate(const engine::LocalDateTime& date) {
    return FromUnicode(QLocale::system().toString(DateOf(date), QLocale::LongFormat));
}

std::string EngineHost::monthName(int month) {
    // A month outside 1 to 12 gives an empty string; Qt is not asked for it.
    return month >= 1 && month <= 12 ? FromUnicode(QLocale::system().monthName(month))
                                     : std::string();
}

std::string EngineHost::weekdayName(int dayOfWeek) {
    // The range is checked in the scripts' numbering, before the conversion, so QtWeekday() only
    // ever sees 1 to 7 here.
    return dayOfWeek >= 1 && dayOfWeek <= 7
               ? FromUnicode(QLocale::system().dayName(QtWeekday(dayOfWeek)))
               : std::string();
}

std::string EngineHost::timeSuffix(bool afternoon) {
    const QLocale locale = QLocale::system();
    return FromUnicode(afternoon ? locale.pmText() : locale.amText());
}

std::string EngineHost::systemLanguage() {
    // The C and POSIX locales are the system's plain US English.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    }
    // The names are Qt's English ones whatever the locale, giving for example "English (United
    // States)".
    return FromUnicode(QLocale::languageToString(locale.language()) + " (" +
                       QLocale::territoryToString(locale.territory()) + ")");
}

// --- clipboard -------------------------------------------------------------------

std::string EngineHost::clipboardText() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        return FromUnicode(clipboard->text());
    }
    return {};
}

void EngineHost::setClipboardText(std::string_view text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // Clears first in any case, so setting an empty text leaves the clipboard empty instead of
        // keeping its old contents.
        clipboard->clear();
        if (!text.empty()) {
            clipboard->setText(ToUnicode(text));
        }
    }
}

// --- main window -----------------------------------------------------------------

int EngineHost::windowMetric(engine::WindowMetric metric) {
    // Left, Top, Width and Height describe the window with its title bar and borders; the client
    // values describe the area inside. For a window with a frame the two sizes differ, and
    // setWindowMetric() makes the same distinction.
    const QRect frame = form_.frameGeometry();
    switch (metric) {
    case engine::WindowMetric::Left:
        return frame.left();
    case engine::WindowMetric::Top:
        return frame.top();
    case engine::WindowMetric::Width:
        return frame.width();
    case engine::WindowMetric::Height:
        return frame.height();
    case engine::WindowMetric::ClientWidth:
        return form_.width();
    case engine::WindowMetric::ClientHeight:
        return form_.height();
    case engine::WindowMetric::PageAreaWidth:
        // Before there is a page container, the whole client area stands in for the page area.
        return form_.pageContainer() ? form_.pageContainer()->width() : form_.width();
    case engine::WindowMetric::PageAreaHeight:
        return form_.pageContainer() ? form_.pageContainer()->height() : form_.height();
    }
    return 0;
}

void EngineHost::setWindowMetric(engine::WindowMetric metric, int value) {
    // What the frame adds to the client area. resize() sets the client size, so an outer size has
    // to be reduced by this first: with a frame 816 wide around a client area of 800, extraWidth
    // is 16, and a requested Width of 640 resizes the client area to 624.
    const int extraWidth = form_.frameGeometry().width() - form_.width();
    const int extraHeight = form_.frameGeometry().height() - form_.height();
    switch (metric) {
    case engine::WindowMetric::Left:
        // move() places the frame's corner, so the other coordinate is taken from the frame as
        // well; using the client position would push the window by the height of its title bar at
        // each call.
        form_.move(value, form_.frameGeometry().top());
        break;
    case engine::WindowMetric::Top:
        form_.move(form_.frameGeometry().left(), value);
        break;
    case engine::WindowMetric::Width:
        // At least one pixel remains, even when the requested outer size is smaller than the frame
        // itself or negative.
        form_.resize(std::max(1, value - extraWidth), form_.height());
        break;
    case engine::WindowMetric::Height:
        form_.resize(form_.width(), std::max(1, value - extraHeight));
        break;
    case engine::WindowMetric::ClientWidth:
        form_.resize(std::max(1, value), form_.height());
        break;
    case engine::WindowMetric::ClientHeight:
        form_.resize(form_.width(), std::max(1, value));
        break;
    case engine::WindowMetric::PageAreaWidth:
    case engine::WindowMetric::PageAreaHeight:
        if (QWidget* pages = form_.pageContainer()) {
            // Only one dimension is being set; the other is passed on at its present size so that
            // it stays as it is. Without a page container the request is ignored.
            const bool width = metric == engine::WindowMetric::PageAreaWidth;
            form_.resizePageArea(width ? value : pages->width(), width ? pages->height() : value);
        }
        break;
    }
}

engine::WindowState EngineHost::windowState() {
    // Asked before the maximized state because Qt can report both: a maximized window that was
    // minimized keeps its maximized flag, and what counts here is that it is minimized now.
    if (form_.isMinimized()) {
        return engine::WindowState::Minimized;
    }
    if (form_.isMaximized()) {
        return engine::WindowState::Maximized;
    }
    return engine::WindowState::Normal;
}

void EngineHost::setWindowState(engine::WindowState state) {
    switch (state) {
    case engine::WindowState::Minimized:
        form_.showMinimized();
        break;
    case engine::WindowState::Maximized:
        form_.showMaximized();
        break;
    case engine::WindowState::Normal:
        form_.showNormal();
        break;
    }
}

std::string EngineHost::windowCaption() {
    return FromUnicode(form_.windowTitle());
}

void EngineHost::setWindowCaption(std::string_view caption) {
    form_.setWindowTitle(ToUnicode(caption));
}

std::int64_t EngineHost::windowHandle() {
    // Asking for the id makes Qt create the native window if there is none yet.
    return static_cast<std::int64_t>(form_.winId());
}

// --- publication and system facts -------------------------------------------------

int EngineHost::nextPageIndex() {
    const pages::TQVPageList* pages = form_.pageList();
    // -1 stands for no page, both when the list does not exist yet and when it is empty.
    return pages == nullptr || pages->PageCount() == 0 ? -1 : pages->NextPageIndex();
}

std::string EngineHost::pageTitle(int index) {
    const auto& names = form_.pageNames();
    // An index outside the list gives an empty title, so callers need not check the range.
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

std::string EngineHost::publicationAuthor() {
    return form_.settings().author;
}

int EngineHost::publicationColors() {
    return form_.settings().screenColors;
}

std::string EngineHost::publicationFolder() {
    return platform::PublicationDirectory(options_.executable);
}

std::string EngineHost::programPath() {
    // When the executable lies where no Windows path can name it, the host path is returned
    // unchanged rather than nothing.
    return platform::ToWindowsPath(options_.executable).value_or(options_.executable.string());
}

std::optional<std::string> EngineHost::systemFolder(engine::SystemFolder folder) {
    std::string path;
    switch (folder) {
    case engine::SystemFolder::System:
        path = platform::SystemDirectory();
        break;
    case engine::SystemFolder::Windows:
        path = platform::WindowsDirectory();
        break;
    case engine::SystemFolder::Temp:
        path = platform::TempDirectory();
        break;
    }
    // An empty path means the folder could not be determined, and is reported as no value so it
    // cannot be mistaken for a usable path.
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<char> EngineHost::firstDrive(engine::DriveType type) {
    // A disc holding the publication has its letter; network shares have none.
    return type == engine::DriveType::CdRom ? platform::OpticalDriveLetter() : std::nullopt;
}

std::optional<engine::SystemVersion> EngineHost::systemVersion() {
    const platform::WindowsVersion& version = platform::PresentedWindowsVersion();
    return engine::SystemVersion{version.platformId, version.major, version.minor};
}

std::optional<std::uint32_t> EngineHost::volumeSerialNumber() {
    // The number always describes the volume behind drive C, wherever the publication itself is
    // stored. If C has no root, there is no number.
    const std::optional<std::filesystem::path> root = platform::DriveRoot('C');
    return root ? platform::VolumeSerialOf(*root) : std::nullopt;
}

int EngineHost::screenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Size 0 is the answer when no screen is connected; the colour depth falls back to 24 bits
    // instead.
    return screen ? screen->geometry().width() : 0;
}

int EngineHost::screenHeight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

int EngineHost::screenBitsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

std::optional<std::string> EngineHost::userName() {
    const QString name = qEnvironmentVariable("USER");
    if (!name.isEmpty()) {
        return FromUnicode(name);
    }
    // Started without a login environment (a service, a desktop launcher
    // that clears it): the account's own name.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_name != nullptr) {
        // The account name comes as bytes in the system's encoding, so it goes through QString to
        // reach the publication's code page. It is copied at once, since getpwuid() returns
        // storage that a later call may overwrite.
        return FromUnicode(QString::fromLocal8Bit(user->pw_name));
    }
    return std::nullopt;
}

// --- files ------------------------------------------------------------------------

std::string EngineHost::currentDirectory() {
    return platform::CurrentDirectory();
}

bool EngineHost::setCurrentDirectory(std::string_view path) {
    // The platform call returns 0 for success. The outcome of the latest call is remembered
    // because the program service asks for it through currentDirectorySet.
    currentDirectorySet_ = platform::SetCurrentDirectory(path) == 0;
    return currentDirectorySet_;
}

engine::FileContents EngineHost::readFile(std::string_view path) {
    const platform::HostPath host = platform::ToHostPath(path);
    // A path that cannot be mapped to the host ends here with the mapping's error code and no
    // bytes; the file system is not touched.
    if (!host.ok()) {
        return {host.error, {}};
    }
    // Bounded as text data files are: a script or variables file past that
    // is refused instead of filling memory.
    platform::FileRead file = platform::ReadFile(host.path, commands::kMaxTextFileBytes);
    return {file.error, std::move(file.bytes)};
}

int EngineHost::writeFileAtomically(std::string_view path, std::string_view bytes) {
    const platform::HostPath host = platform::ToHostPath(path);
    if (!host.ok()) {
        return host.error;
    }
    return platform::WriteFileAtomically(host.path, bytes);
}

std::optional<std::string> EngineHost::archiveText(std::string_view name) {
    const container::Archive& archive = container::PublicationArchive();
    if (!archive.isOpen()) {
        return std::nullopt;
    }
    const container::TextEntry entry = container::LoadTextEntry(archive, name);
    // A missing or unreadable entry gives no value, whereas an entry without lines gives an empty
    // text.
    if (entry.code != 0) {
        return std::nullopt;
    }
    std::string text;
    for (const std::string& line : entry.lines) {
        // Every line gets its ending, the last one too: the lines "a" and "b" become "a", CR LF,
        // "b", CR LF.
        text.append(line).append("\r\n");
    }
    return text;
}

std::optional<std::string> EngineHost::embeddedFileName(std::string_view fileName) {
    const container::Archive& archive = container::PublicationArchive();
    if (!archive.isOpen()) {
        return std::nullopt;
    }
    // Of several entries with this file name the later one in the directory
    // wins, as for every other lookup by file name.
    std::string name = container::FullEntryName(archive, fileName);
    // The completed name is checked against the directory before it is returned, so a name given
    // out here belongs to an existing entry.
    if (container::FindEntry(archive, name) == nullptr) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::string> EngineHost::extractEmbeddedFile(std::string_view name) {
    container::Archive& archive = container::PublicationArchive();
    if (!archive.isOpen()) {
        return std::nullopt;
    }
    container::Entry* entry = container::FindEntry(archive, name);
    if (entry == nullptr) {
        return std::nullopt;
    }
    const container::ExtractResult result = container::ExtractEntry(archive, *entry);
    // Only this code counts as a failure; with any other result the extracted file's path is used.
    if (result.code == container::kExtractFailed) {
        return std::nullopt;
    }
    // Scripts work with Windows paths, so the host path of the extracted file is translated. One
    // that has no Windows form gives no value.
    return platform::ToWindowsPath(result.path);
}

// --- dialogs ----------------------------------------------------------------------

int EngineHost::queryBox(const engine::QueryBoxRequest& request) {
    return dialogs::QueryBox(request.title, request.text, request.buttons, request.picture);
}

void EngineHost::showError(std::string_view text) {
    const pubdef::LanguageStrings& language = form_.languageStrings();
    // Differs from showAlert() in its title only: errors carry the publication's own error title,
    // alerts the application's.
    dialogs::QueryBox(language[pubdef::L_ERRORTITLE], text, language[pubdef::L_OK],
                      form_.settings().alertBoxImage);
}

void EngineHost::showAlert(std::string_view text) {
    dialogs::QueryBox(form_.applicationTitle(), text, form_.languageStrings()[pubdef::L_OK],
                      form_.settings().alertBoxImage);
}

std::optional<std::string> EngineHost::inputBox(std::string_view title, std::string_view prompt,
                                                std::string_view initial) {
    const pubdef::LanguageStrings& language = form_.languageStrings();
    return dialogs::ShowInputBox(title, prompt, initial, language[pubdef::L_OK],
                                 language[pubdef::L_CANCEL]);
}

std::optional<std::string> EngineHost::folderBox(std::string_view title, std::string_view initial) {
    dialogs::TFolderBrowse browse;
    browse.Title = std::string(title);
    if (!initial.empty()) {
        // The browser works on host paths. A starting folder that cannot be mapped is left out,
        // and the dialog opens without one.
        const platform::HostPath host = platform::ToHostPath(initial);
        if (host.ok()) {
            browse.Directory = host.path.string();
        }
    }
    if (!browse.Execute()) {
        return std::nullopt;
    }
    if (dialogs::HeadlessDialogs()) {
        return browse.Directory; // the answer is already in the Windows view
    }
    return platform::ToWindowsPath(std::filesystem::path(browse.Directory));
}

// Built anew for every search, so the page list and captions are those of the moment. The
// functions in it capture this host, and changePage looks up the navigator when called, since it
// may be missing or may have changed by then.
dialogs::FindEnvironment EngineHost::findEnvironment() {
    const pubdef::LanguageStrings& language = form_.languageStrings();
    dialogs::FindEnvironment find;
    find.pages = form_.pageList();
    find.changePage = [this](int index) {
        if (pages::PageNavigator* navigator = form_.session().navigator()) {
            navigator->ChangePage(index);
        }
    };
    find.setLastError = [this](std::string_view text) { engine_->SetLastError(text); };
    find.title = language[pubdef::L_FINDTITLE];
    find.prompt = language[pubdef::L_FINDPROMPT];
    find.findFirst = language[pubdef::L_FINDFIRST];
    find.findNext = language[pubdef::L_FINDNEXT];
    find.notFound = language[pubdef::L_FINDERROR];
    find.close = language[pubdef::L_CLOSE];
    find.ok = language[pubdef::L_OK];
    find.alertImage = form_.settings().alertBoxImage;
    return find;
}

void EngineHost::openFind(std::string_view scope) {
    dialogs::OpenFind(findEnvironment(), scope);
}

void EngineHost::findFirst(std::string_view text, std::string_view scope) {
    dialogs::FindFirstText(findEnvironment(), text, scope);
}

void EngineHost::findNext() {
    dialogs::FindNextText();
}

bool EngineHost::openHelp(std::string_view helpFile, std::string_view) {
    // The desktop's opener shows the file with whatever viewer the user has
    // for its type (a .chm or .hlp viewer, a browser for .htm); a topic
    // cannot be handed to it, so every topic opens the file itself.
    const platform::HostPath host = platform::ToHostPath(helpFile);
    // Checked here because the opener is started detached and could not report a missing file
    // back. Folders are refused too.
    if (!host.ok() || !std::filesystem::is_regular_file(host.path)) {
        return false;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // True means that the opener was started, not that a viewer showed the file; nothing waits for
    // it.
    return !opener.isEmpty() &&
           QProcess::startDetached(opener, {QString::fromStdString(host.path.string())});
}

// --- pages ------------------------------------------------------------------------

engine::Objects& EngineHost::objects() {
    return *objects_;
}

PageObjectsEnvironment EngineHost::pageObjectsEnvironment() {
    PageObjectsEnvironment environment;
    environment.pages = [this] { return form_.pageList(); };
    environment.customBackgrounds = [] { return PopupService::customBackgrounds(); };
    environment.suspendAnimations = [this] {
        // The hook is tested as well as the navigator, because it may not have been set, and
        // calling an empty std::function throws.
        if (pages::PageNavigator* navigator = form_.session().navigator();
            navigator != nullptr && navigator->hooks().suspendAnimations) {
            navigator->hooks().suspendAnimations();
        }
    };
    environment.resumeAnimations = [this] {
        if (pages::PageNavigator* navigator = form_.session().navigator();
            navigator != nullptr && navigator->hooks().resumeAnimations) {
            navigator->hooks().resumeAnimations();
        }
    };
    return environment;
}

int EngineHost::currentPageIndex() {
    const pages::TQVPageList* pages = form_.pageList();
    return pages != nullptr ? pages->PageIndex() : -1;
}

bool EngineHost::navigate(engine::Navigation kind, std::string_view pageName) {
    pages::PageNavigator* navigator = form_.session().navigator();
    // False without a navigator, so the caller can tell that no page change took place.
    return navigator != nullptr && navigator->Navigate(kind, pageName);
}

void EngineHost::showPage(int index) {
    if (pages::PageNavigator* navigator = form_.session().navigator()) {
        navigator->ShowPage(index);
    }
}

bool EngineHost::articleJumpTo(std::string_view name, std::string_view bookmark) {
    pages::TQVPageList* pages = form_.pageList();
    if (pages == nullptr) {
        return false;
    }
    // The current page first, then the others in order.
    const int current = pages->PageIndex();
    objects::TQuarvelObj* object = nullptr;
    int page = -1;
    // Index -1 stands for the current page, so that one is searched first. With four pages and
    // page 2 current, the order is 2, 0, 1, 3. The loop stops at the first object with the name,
    // and page then holds the page it was found on.
    for (int index = -1; index < pages->PageCount() && object == nullptr; ++index) {
        const int at = index < 0 ? current : index;
        // Skips the current page on its regular turn, as it has been searched already, and any
        // index without a page, which covers having no current page at all.
        if ((index >= 0 && at == current) || !pages->IsValidIndex(at)) {
            continue;
        }
        object = objects::FindObjectIn(pages->Page(at)->Background(), name);
        page = at;
    }
    if (object == nullptr) {
        return false;
    }
    // The search goes by name only and can find an object of any class. Finding one that is no
    // article still counts as handled, unlike a name that does not exist.
    auto* article = dynamic_cast<objects::TQuarvelArticle*>(object);
    if (article == nullptr) {
        return true; // the command of another class does nothing
    }
    // An article on another page has no viewer yet: the jump waits for the
    // one its page change creates, so the page appears already scrolled.
    article->JumpToBookmark(std::string(bookmark));
    // The bookmark has to be set before this page change, because the viewer made for the new page
    // picks it up. Nothing is changed when the article is on the current page or on page 0.
    if (page > 0 && page != current) {
        navigate(engine::Navigation::GotoPage, pages->Page(page)->Caption());
    }
    return true;
}

void EngineHost::notifyVariableChanged(std::string_view bracketedName,
                                       const std::optional<std::string>& value) {
    form_.session().broadcastVariable(bracketedName, value);
    // The objects borrowed by custom windows hear it too.
    if (value) {
        // Sent only when there is a value; without one, the session's objects are the only ones
        // told.
        objects::ObjectMessage message;
        message.id = objects::OM_VARIABLECHANGED;
        message.variableName = bracketedName;
        // Points into the caller's string, so the message is good only while this call lasts and
        // must not be stored by a receiver.
        message.value = &*value;
        for (QWidget* background : PopupService::customBackgrounds()) {
            objects::BroadcastObjectMessage(background, message);
        }
    }
}

// Only the objects act on variable notices: a change none of them watches
// sends none.
bool EngineHost::watchesVariable(std::string_view name) {
    return objects::AnyObjectWatchesVariable(name);
}

// --- the pointer -----------------------------------------------------------------

std::optional<std::pair<int, int>> EngineHost::pointerPosition() {
    // The real pointer: the user may have moved it since a script placed it.
    const pages::TQVPageList* pages = form_.pageList();
    if (pages == nullptr) {
        return std::nullopt;
    }
    // Coordinates count from the page list's upper left corner and are negative when the pointer
    // is left of it or above it.
    const QPoint at = pages->mapFromGlobal(QCursor::pos());
    return std::pair<int, int>{at.x(), at.y()};
}

void EngineHost::setPointerPosition(int x, int y) {
    pages::TQVPageList* pages = form_.pageList();
    if (pages == nullptr) {
        return;
    }
    QCursor::setPos(pages->mapToGlobal(QPoint(x, y)));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return; // the server tells the windows the pointer came and went
    }
    // Without a window system the object under the pointer learns that the
    // mouse entered it from here.
    QWidget* under = pages->childAt(QPoint(x, y));
    // Still over the same widget: no second enter event, as with a real pointer moving inside one
    // window.
    if (under == hovered_) {
        return;
    }
    if (hovered_) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hovered_, &leave);
    }
    // Recorded before the enter event is sent, so a handler that moves the pointer again compares
    // with the new widget. Over no child widget this becomes null, and only the leave event is
    // sent.
    hovered_ = under;
    if (under != nullptr) {
        // The event carries the position in the widget's own coordinates, while the script gave it
        // in those of the page list.
        const QPointF local = under->mapFrom(pages, QPoint(x, y));
        QEnterEvent enter(local, local, under->mapToGlobal(local));
        QCoreApplication::sendEvent(under, &enter);
    }
}

void EngineHost::clickAtPointer() {
    constexpr std::chrono::milliseconds kHold(100);
    // The server clicks whatever window is under the pointer (a page object,
    // a dialog, another program); the click is handled before the script
    // goes on.
    const bool clicked = ClickWithServer(
        [](std::chrono::milliseconds hold) {
            // Handles what is waiting before the pause, so the application can react to the
            // click's progress while the button is held.
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(hold);
        },
        kHold);
    if (clicked) {
        // The server's events arrive with a short lag, so they are collected over three rounds,
        // about 15 ms in all, instead of one that might come too early.
        for (int round = 0; round < 3; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            QCoreApplication::processEvents();
        }
        return;
    }
    const QPoint global = QCursor::pos();
    // The fallback when the server could not click: only the player's own widgets can be reached.
    // Guarded, since handling the press may delete the widget, and the release is then dropped.
    QPointer<QWidget> target = QApplication::widgetAt(global);
    if (!target) {
        return;
    }
    auto send = [&](QEvent::Type type) {
        if (!target) {
            return;
        }
        const QPointF local = target->mapFromGlobal(QPointF(global));
        // Qt's convention for the set of buttons still down: the left one is in it during the
        // press and no longer in it during the release.
        QMouseEvent event(type, local, QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress);
    std::this_thread::sleep_for(kHold);
    send(QEvent::MouseButtonRelease);
}

// --- message pump -------------------------------------------------------------------

void EngineHost::pumpMessages(engine::PumpMode mode) {
    // While not suspended, the pump decides for itself when to handle events; the limits below
    // apply to suspended scripts only.
    if (mode == engine::PumpMode::All) {
        pump_.pump(mode);
        return;
    }
    // Suspended: nothing is handled, except that an Esc for the main window
    // lets everything through when Esc may end the publication (or it runs
    // as a screen saver). The key is looked at every 50 ms.
    const auto now = std::chrono::steady_clock::now();
    // Scripts can call this very often, and each look at the key costs a query. Calls within 50 ms
    // of the last look return at once.
    if (now - lastEscCheck_ < std::chrono::milliseconds(50)) {
        return;
    }
    lastEscCheck_ = now;
    if (!engine_->AllowEsc() && form_.runMode() != static_cast<int>(RunMode::ScreenSaver)) {
        return;
    }
    if (EscapeKeyDownIn(static_cast<std::uintptr_t>(form_.winId()))) {
        // pumpNow() is used here so that the Esc just seen is handled in this call.
        pump_.pumpNow();
    }
}

void EngineHost::restartIdleTimer() {
    // No function has been set to restart the idle count, so there is nothing to do.
    if (!restartIdle_) {
        return;
    }
    // The idle-return time counts whole seconds: restarting its count once
    // per 10 ms of script activity is as good as on every line, and keeps a
    // tight loop from re-arming a timer millions of times.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastIdleRestart_ < std::chrono::milliseconds(10)) {
        return;
    }
    lastIdleRestart_ = now;
    restartIdle_();
}

// --- waiting ----------------------------------------------------------------------

void EngineHost::delay(int milliseconds) {
    // Everything is handled meanwhile; the wait ends when its time is up or
    // the program is closing, not when the window is merely hidden (a tray
    // title waits with its window away).
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Events handled in the loop can destroy the window. The guarded pointer turns null then, and
    // is tested before the engine is asked.
    QPointer<TWorkForm> form(&form_);
    timer.start(milliseconds);
    while (timer.isActive() && form && !engine_->Closing() && !ApplicationTerminating()) {
        // Sleeps until something happens, so the wait costs no processor time; the timer's own
        // expiry is an event too and wakes it for the last time. A delay of 0 still makes one
        // round, as the timer stays active until its timeout is handled.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void EngineHost::delaySuspended(int milliseconds) {
    // While suspended, timers, paints and an Esc for the main window are
    // handled, and only when Esc may end the publication or it runs as a
    // screen saver; otherwise nothing is, and the wait simply lasts. Other
    // input is held back and handed on when the wait is over.
    if (!engine_->AllowEsc() && form_.runMode() != static_cast<int>(RunMode::ScreenSaver)) {
        waitWithoutMessages(milliseconds);
        return;
    }
    EscapeOnlyFilter filter(form_);
    // On the application object the filter sees events for dialogs and popup windows as well, not
    // just the main window's.
    QCoreApplication::instance()->installEventFilter(&filter);
    QElapsedTimer clock;
    clock.start();
    QPointer<TWorkForm> form(&form_);
    while (clock.elapsed() < milliseconds && form && !engine_->Closing() &&
           !ApplicationTerminating()) {
        // Handles events for up to 10 ms, then rests for 5 ms, so the loop notices Esc or a close
        // quickly without keeping the processor busy. The wait can overrun its time by the length
        // of one round.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Removed before the held events are posted again, and while the filter object still exists.
    // The input then waits in the queue, where discardInput() can still drop it.
    QCoreApplication::instance()->removeEventFilter(&filter);
    filter.handOn();
}

void EngineHost::discardInput() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    InputDropper dropper;
    application->installEventFilter(&dropper);
    // One round with the dropper installed empties the queue: waiting mouse and keyboard events
    // vanish, including those handOn() posted, while timers and paints are carried out normally.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application->removeEventFilter(&dropper);
}

void EngineHost::waitWithoutMessages(int milliseconds) {
    // Blocks the whole thread: no repaint, timer or key is handled, and a close cannot cut the
    // wait short.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// --- publication settings -------------------------------------------------------------

std::string EngineHost::languageString(int id) {
    return form_.languageStrings().get(id - kFirstLanguageString);
}

std::string EngineHost::publicationSetting(std::string_view key) {
    const pubdef::PublicationSettings& settings = form_.settings();
    // Keys are compared exactly, so they must arrive in upper case. An unknown key gives an empty
    // string, the same as a setting that is empty.
    if (key == "EXITBOXIMAGE") {
        return settings.exitBoxImage;
    }
    if (key == "ALERTBOXIMAGE") {
        return settings.alertBoxImage;
    }
    if (key == "MSGBOXIMAGE") {
        return settings.messageBoxImage;
    }
    if (key == "HELPFILE") {
        return settings.helpFile;
    }
    return {};
}

void EngineHost::closeMainWindow() {
    // Only a request, which the window may refuse. The engine is not told here; CloseWatcher does
    // that once the window hides, so a refused close leaves the script running.
    form_.close();
}

// --- diagnostics ------------------------------------------------------------------------

void EngineHost::notice(std::string_view text) {
    // The view need not end in a null byte, so its length is passed along. The bytes are written
    // as they are, unlike in trace().
    std::fprintf(stderr, "quarvel: %.*s\n", static_cast<int>(text.size()), text.data());
}

void EngineHost::trace(std::string_view line) {
    // Tested before the conversion, so tracing costs next to nothing while it is off.
    if (!options_.trace) {
        return;
    }
    // Script text is in the publication's code page; it is turned into UTF-8 so that accented
    // letters can be read in a terminal.
    const std::string text = platform::CurrentCodePage().toUtf8(line);
    std::fprintf(stderr, "trace: %s\n", text.c_str());
}

} // namespace quarvel::shell
