#pragma once
// `TWorkForm`: the main window. It opens the publication's archive, takes the
// publication's settings and language strings, chooses the extraction folder
// and the start page, hosts the page container, and at the end cleans up what
// the run left (extracted files, fonts, display mode).

#include "dialogs/ask_password.h"
#include "pubdef/language_strings.h"
#include "pubdef/publication_settings.h"
#include "shell/run_mode.h"
#include "shell/window_style.h"

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarvel::pages {
class NavigationSession;
class SnapshotWriter;
class TQVPageList;
} // namespace quarvel::pages

namespace quarvel::shell {

class TBlankForm;
class TSplashForm;

struct WorkFormOptions {
    std::filesystem::path executable; // the file whose archive is played (host path)
    StartMode start;
    std::vector<std::string> arguments; // the publication's switches
    bool headless = false;
    // Asked while the publication loads: true ends the load and the run
    // (a termination signal, --exit-after's time is up).
    std::function<bool()> loadCancelled;
};

// How the creation steps ended.
enum class CreateResult {
    Ready,           // the window can be shown
    Failed,          // the publication could not be read; the alert was shown
    AnotherCopy,     // a single-instance publication already runs; it was brought forward
    PasswordRefused, // the start password was not given
    Cancelled        // the run was ended while the publication loaded
};

class TWorkForm : public QWidget {
public:
    explicit TWorkForm(WorkFormOptions options);
    ~TWorkForm() override;

    // The form's creation, in order: defaults, archive, settings, the failure
    // alert, extraction folder, cursors, fonts, start password.
    CreateResult create();
    // Showing: the /B switch, the start page, the window sized to the page.
    void showPublication();
    // Ends the run through the close path without asking the vetoes; the
    // event loop ends with `exitStatus`.
    void closeWithoutVetoes(int exitStatus);

    bool startingUp() const { return startingUp_; }
    const pubdef::PublicationSettings& settings() const { return settings_; }
    const pubdef::LanguageStrings& languageStrings() const { return language_; }
    // [PubWidth] and [PubHeight] written: the window takes the new page size
    // as its style says (as after loading), every page is laid out for it
    // and every object hears that the layout changed.
    void resizePageArea(int pageWidth, int pageHeight);
    // The application title: the executable's name until the publication's
    // TITLE is read.
    const std::string& applicationTitle() const { return applicationTitle_; }
    int startPage() const { return startPage_; }
    // The chosen extraction folder (Windows view, ends in "\").
    const std::string& extractionFolder() const { return extractionFolder_; }
    pages::TQVPageList* pageList() const { return pageList_; }
    // Object events, page navigation and what objects ask of the program.
    pages::NavigationSession& session() const { return *session_; }
    // The page area as a widget (none after the clean-up).
    QWidget* pageContainer() const;
    // Page captions by index; 0 is the master page.
    std::vector<std::string> pageNames() const;
    // Where the window was first shown; a window that may not be moved is
    // put back there.
    QPoint rememberedPosition() const { return rememberedPosition_; }
    int runMode() const { return static_cast<int>(options_.start.mode); }
    // The password dialog's texts, from the language strings.
    dialogs::PasswordTexts passwordTexts() const;
    bool firstPaintPending() const { return firstPaintPending_; }
    // True once the first paint showed the page area and the start page.
    bool pagesShown() const { return pagesShown_; }
    // True once the close query let the window close.
    bool closing() const { return closing_; }
    // --snapshot: the page area as it shows now (an animation player's
    // frame just drawn), under the current page's name.
    void writeFrameSnapshot();

    // What the window's behaviour (keys, timers, kiosk keys, vetoes) adds to
    // the first paint, the close query and the close handler.
    struct BehaviourHooks {
        std::function<void()> firstPaintDone; // before the start page is shown
        std::function<bool()> closeQuery;     // replaces the exit-password check
        std::function<void()> closing;        // the close handler, before the clean-up
    };
    void setBehaviourHooks(BehaviourHooks hooks) { behaviourHooks_ = std::move(hooks); }

    // A publication replacing this one in the same window: while `switching`
    // the move guard lets the window move, and the window keeps its place
    // unless `switchOptions` has the re-centre bit.
    bool switching() const { return switching_; }
    // The file whose archive is played (host path).
    const std::filesystem::path& executable() const { return options_.executable; }
    void setSwitching(bool switching, int switchOptions) {
        switching_ = switching;
        switchOptions_ = switchOptions;
    }
    // The old publication's end inside a switch: the page container hidden,
    // the pages freed, the archive, fonts, cache and display mode cleaned up.
    void closeForSwitch();
    // The new publication from `executable`, created and shown as at start
    // (a ".pkg" file is read as a package), with a new navigation session
    // for the engine to attach to.
    CreateResult openForSwitch(const std::filesystem::path& executable);

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int openPublication();
    void showSplash(const std::string& pictureName);
    void closeSplash();
    void showLoadFailure(int errorCode);
    void chooseExtractionFolder();
    void loadCursors();
    bool closeQuery();
    void sizeWindow(int pageWidth, int pageHeight);
    WindowStyleRequest windowStyleRequest(QSize page) const;
    void firstPaint();
    void writeSnapshot(int index);
    void bringForward();
    void cleanUp();

    WorkFormOptions options_;
    pubdef::PublicationSettings settings_;
    pubdef::LanguageStrings language_;
    std::string applicationTitle_;
    std::string extractionFolder_;
    pages::TQVPageList* pageList_ = nullptr;
    std::unique_ptr<TBlankForm> blankForm_;
    std::unique_ptr<TSplashForm> splash_;
    std::unique_ptr<pages::SnapshotWriter> snapshots_;
    std::unique_ptr<pages::NavigationSession> session_;
    std::vector<std::unique_ptr<pages::NavigationSession>> retiredSessions_;
    QPoint rememberedPosition_;
    int startPage_ = 1;
    int exitStatus_ = 0;
    bool startingUp_ = true;
    bool firstPaintPending_ = false;
    bool vetoesOff_ = false;
    bool cleanedUp_ = false;
    bool closing_ = false;
    bool pagesShown_ = false;
    BehaviourHooks behaviourHooks_;
    bool switching_ = false;
    int switchOptions_ = 0;
};

} // namespace quarvel::shell
