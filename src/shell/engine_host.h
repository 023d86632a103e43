#pragma once
// The script engine's host on the main window: the clock and locale through
// Qt, files through the Windows view of platform/paths, archive entries
// through the publication's archive, dialogs through QueryBox, the message
// pump through Qt's event loop, and --trace on standard error.
//
// It owns the variable store and the script engine for the run. Page facts
// and page changes go to the main window's page list and its navigation
// session; variable notices reach the objects of every page through it.
//
// One object provides every service the engine asks for; a service that
// grows its own state (media, printing, …) is better a class of its own
// that the host owns and hands out from its accessor.

#include "dialogs/find_form.h"
#include "engine/host.h"
#include "engine/qt_message_pump.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarvel::engine {
class ScriptEngine;
class VariableStore;
} // namespace quarvel::engine

namespace quarvel::shell {

class MailService;
class PrintService;
class MediaService;
class ProgramService;
class TWorkForm;
class PageObjects;
class PopupService;
struct PageObjectsEnvironment;

struct EngineHostOptions {
    std::filesystem::path executable; // the publication's file (host path)
    std::vector<std::string> arguments;
    bool trace = false;
};

class EngineHost final : public engine::Host,
                         engine::Clock,
                         engine::Clipboard,
                         engine::MainWindow,
                         engine::Publication,
                         engine::SystemFacts,
                         engine::Files,
                         engine::Dialogs,
                         engine::Pages,
                         engine::EventLoop,
                         engine::Diagnostics {
public:
    EngineHost(TWorkForm& form, EngineHostOptions options);
    ~EngineHost() override;
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    engine::ScriptEngine& engine() { return *engine_; }
    engine::VariableStore& variables() { return *variables_; }

    // Hands the engine to the main window's navigation session: object
    // events run scripts, the page actions are set and objects get OM_START.
    void attachPages();

    // The publication that replaced the first in the same window.
    void setPublicationFile(std::filesystem::path file) { options_.executable = std::move(file); }
    // What restarts the main window's idle-return timer.
    void setIdleRestart(std::function<void()> restart) { restartIdle_ = std::move(restart); }
    // What RunQuarvel replaces the publication with (the window's behaviour).
    void setPublicationSwitch(std::function<bool(std::string_view, bool, bool)> switcher) {
        switchPublication_ = std::move(switcher);
    }

    // --- engine::Host ---
    engine::Clock& clock() override { return *this; }
    engine::Clipboard& clipboard() override { return *this; }
    engine::MainWindow& mainWindow() override { return *this; }
    engine::Publication& publication() override { return *this; }
    engine::SystemFacts& system() override { return *this; }
    engine::Mail& mail() override;
    engine::Files& files() override { return *this; }
    engine::Dialogs& dialogs() override { return *this; }
    engine::Pages& pages() override { return *this; }
    engine::Objects& objects() override;
    engine::Printing& printing() override;
    engine::Media& media() override;
    engine::Programs& programs() override;
    engine::EventLoop& eventLoop() override { return *this; }
    engine::Diagnostics& diagnostics() override { return *this; }
    engine::Popups& popups() override;

    // --- engine::Clock ---
    engine::LocalDateTime now() override;
    std::string shortDate(const engine::LocalDateTime& date) override;
    std::string longDate(const engine::LocalDateTime& date) override;
    std::string monthName(int month) override;
    std::string weekdayName(int dayOfWeek) override;
    std::string timeSuffix(bool afternoon) override;
    char decimalSeparator() override { return decimalSeparator_; }
    std::string systemLanguage() override;

    // --- engine::Clipboard ---
    std::string clipboardText() override;
    void setClipboardText(std::string_view text) override;

    // --- engine::MainWindow ---
    int windowMetric(engine::WindowMetric metric) override;
    void setWindowMetric(engine::WindowMetric metric, int value) override;
    engine::WindowState windowState() override;
    void setWindowState(engine::WindowState state) override;
    std::string windowCaption() override;
    void setWindowCaption(std::string_view caption) override;
    std::int64_t windowHandle() override;
    void closeMainWindow() override;
    std::optional<std::pair<int, int>> pointerPosition() override;
    void setPointerPosition(int x, int y) override;
    void clickAtPointer() override;

    // --- engine::Publication ---
    std::string publicationAuthor() override;
    int publicationColors() override;
    std::string publicationFolder() override;
    std::string languageString(int id) override;
    std::string publicationSetting(std::string_view key) override;
    std::optional<std::string> archiveText(std::string_view name) override;
    std::optional<std::string> embeddedFileName(std::string_view fileName) override;
    std::optional<std::string> extractEmbeddedFile(std::string_view name) override;

    // --- engine::SystemFacts ---
    std::string programPath() override;
    std::vector<std::string> commandLineArguments() override { return options_.arguments; }
    std::optional<std::string> systemFolder(engine::SystemFolder folder) override;
    std::optional<char> firstDrive(engine::DriveType type) override;
    int screenWidth() override;
    int screenHeight() override;
    int screenBitsPerPixel() override;
    int screenPlanes() override { return 1; }
    std::optional<std::string> userName() override;
    std::optional<engine::SystemVersion> systemVersion() override;
    std::optional<std::uint32_t> volumeSerialNumber() override;

    // --- engine::Files ---
    std::string currentDirectory() override;
    bool setCurrentDirectory(std::string_view path) override;
    engine::FileContents readFile(std::string_view path) override;
    int writeFileAtomically(std::string_view path, std::string_view bytes) override;

    // --- engine::Dialogs ---
    int queryBox(const engine::QueryBoxRequest& request) override;
    void showError(std::string_view text) override;
    void showAlert(std::string_view text) override;
    std::optional<std::string> inputBox(std::string_view title, std::string_view prompt,
                                        std::string_view initial) override;
    std::optional<std::string> folderBox(std::string_view title, std::string_view initial) override;
    std::optional<std::string> fileOpenBox(const engine::FileBoxRequest& request) override;
    std::optional<std::string> fileSaveBox(const engine::FileBoxRequest& request) override;
    void openFind(std::string_view scope) override;
    void findFirst(std::string_view text, std::string_view scope) override;
    void findNext() override;
    // There is no help viewer yet: help requests do nothing.
    bool openHelp(std::string_view helpFile, std::string_view topic) override;

    // --- engine::Pages ---
    int nextPageIndex() override;
    int currentPageIndex() override;
    std::string pageTitle(int index) override;
    bool navigate(engine::Navigation kind, std::string_view pageName) override;
    void showPage(int index) override;
    bool articleJumpTo(std::string_view name, std::string_view bookmark) override;
    void notifyVariableChanged(std::string_view bracketedName,
                               const std::optional<std::string>& value) override;
    // A change no object acts on sends no notice (objects/variable_watch.h).
    bool watchesVariable(std::string_view name) override;

    // --- engine::EventLoop ---
    void pumpMessages(engine::PumpMode mode) override;
    void delay(int milliseconds) override;
    void delaySuspended(int milliseconds) override;
    void waitWithoutMessages(int milliseconds) override;
    void discardInput() override;
    void restartIdleTimer() override;

    // --- engine::Diagnostics ---
    void trace(std::string_view line) override;
    bool tracing() override { return options_.trace; }
    void notice(std::string_view text) override;

private:
    // What the find form searches and how it changes pages, read afresh for
    // every command (a publication switched in place is followed).
    dialogs::FindEnvironment findEnvironment();
    PageObjectsEnvironment pageObjectsEnvironment();
    class CloseWatcher;

    TWorkForm& form_;
    EngineHostOptions options_;
    std::unique_ptr<engine::VariableStore> variables_;
    std::unique_ptr<engine::ScriptEngine> engine_;
    std::unique_ptr<PageObjects> objects_;
    engine::QtMessagePump pump_;
    std::unique_ptr<MailService> mail_;
    std::unique_ptr<PrintService> printing_;
    // Where scripts put the pointer (page-area coordinates): a display
    // without a pointer (offscreen) keeps it here.
    QPointer<QWidget> hovered_;
    char decimalSeparator_ = '.';
    std::function<void()> restartIdle_;
    std::unique_ptr<CloseWatcher> closeWatcher_;
    std::unique_ptr<MediaService> media_;
    std::unique_ptr<ProgramService> programs_;
    std::function<bool(std::string_view, bool, bool)> switchPublication_;
    bool currentDirectorySet_ = false; // the last write of [CurrentDir] succeeded
    std::unique_ptr<PopupService> popups_;
    std::chrono::steady_clock::time_point lastEscCheck_{};
    std::chrono::steady_clock::time_point lastIdleRestart_{};
};

} // namespace quarvel::shell
