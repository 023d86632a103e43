#include "shell/work_form.h"

#include "container/archive.h"
#include "container/cursors.h"
#include "container/display_mode.h"
#include "container/fonts.h"
#include "container/image_cache.h"
#include "container/single_instance.h"
#include "dialogs/ask_password.h"
#include "dialogs/dialog_font.h"
#include "dialogs/query_box.h"
#include "imaging/image_view.h"
#include "media/media_list.h"
#include "objects/object_messages.h"
#include "pages/archive_pictures.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "pages/page_show.h"
#include "pages/publication_assembler.h"
#include "pages/quarvel_background.h"
#include "pages/snapshot.h"
#include "pages/window_layout.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/blank_form.h"
#include "shell/extraction_folder.h"
#include "shell/folder_drive.h"
#include "shell/parse_switch.h"
#include "shell/player_options.h"
#include "shell/splash_form.h"
#include "shell/start_page.h"
#include "shell/window_shape.h"
#include "shell/window_style.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace quarvel::shell {
namespace {

constexpr std::string_view kDefinitionEntry = "RUNTIME.PUB";
// Between the first paint and the page area appearing.
constexpr int kFirstPaintPauseMs = 150;

std::int32_t DisplayColors() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 24;
    return depth > 8 ? 16777216 : (1 << depth);
}

void Note(const std::string& text) {
    std::fprintf(stderr, "quarvel: %s\n", text.c_str());
}

// openPublication: the load was ended by the run's end.
constexpr int kLoadCancelled = -2;

} // namespace

TWorkForm::TWorkForm(WorkFormOptions options) : options_(std::move(options)) {
    setAttribute(Qt::WA_QuitOnClose, false);
    pageList_ = new pages::TQVPageList(this);
    session_ = std::make_unique<pages::NavigationSession>(*pageList_);
}

TWorkForm::~TWorkForm() {
    cleanUp();
}

CreateResult TWorkForm::create() {
    const int runMode = static_cast<int>(options_.start.mode);
    startingUp_ = true;
    settings_ = pubdef::DefaultPublicationSettings(runMode, DisplayColors());
    applicationTitle_ = options_.executable.stem().string();

    // Slot 3 holds the move cursor for the whole process.
    container::PublicationCursors().set(container::kMoveCursorSlot, QCursor(Qt::SizeAllCursor));

    pages::EnsureMasterPage(*pageList_);
    const int errorCode = openPublication();
    if (errorCode == -1) {
        return CreateResult::AnotherCopy;
    }
    if (errorCode == kLoadCancelled) {
        return CreateResult::Cancelled;
    }
    if (errorCode != 0) {
        showLoadFailure(errorCode);
        return CreateResult::Failed;
    }
    // Without a TITLE the executable's name stays the title.
    if (!settings_.title.empty()) {
        applicationTitle_ = settings_.title;
    }
    dialogs::SetDialogFont({settings_.customFontName, settings_.customFontSize,
                            settings_.customFontStyle, settings_.customCharset});

    chooseExtractionFolder();
    loadCursors();
    container::InstallFonts(container::PublicationArchive());
    container::PublicationImageCache().CacheSetSize(settings_.cacheSize);
    // Wallpapers come from the publication's archive (or the disk behind it).
    pages::InstallCachePictures(container::PublicationImageCache());

    if (!settings_.startPassword.empty()) {
        if (dialogs::AskPassword(settings_.startPassword, passwordTexts()) !=
            dialogs::PasswordOutcome::Accepted) {
            return CreateResult::PasswordRefused;
        }
    }
    return CreateResult::Ready;
}

// Opens the archive, runs the single-instance test and the display-mode
// change the directory asks for, and reads the publication's settings.
// Returns 0, the error code to report, or -1 when another copy runs.
int TWorkForm::openPublication() {
    container::Archive& archive = container::PublicationArchive();
    container::CleanupHooks hooks;
    container::AddFontCleanup(hooks);
    hooks.restoreDisplayMode = [] { container::PublicationDisplayMode().restore(); };
    archive.setCleanupHooks(std::move(hooks));
    archive.setExecutableFolder(options_.executable.parent_path());
    archive.setHostPathResolver(
        [](std::string_view name) { return platform::ToHostPath(name).path; });

    container::OpenOptions open;
    open.publicationSwitch = switching_;
    const int code = container::OpenArchive(archive, options_.executable, open);
    if (code != container::kArchiveOk) {
        return code;
    }
    const container::DirectoryHeader& header = archive.header();
    if (header.singleInstance) {
        const QString name = QString::fromStdString(options_.executable.stem().string());
        if (!container::PublicationInstance().acquire(name, [this] { bringForward(); })) {
            return -1;
        }
    }
    if (header.displayMode.present) {
        const auto& mode = header.displayMode;
        auto& displayMode = container::PublicationDisplayMode();
        const bool switched =
            displayMode.change(mode.width, mode.height, mode.bitsPerPixel, 0, [this] {
                blankForm_ = std::make_unique<TBlankForm>();
                blankForm_->cover();
            });
        if (!switched) {
            Note("display mode " + std::to_string(mode.width) + "x" + std::to_string(mode.height) +
                 "x" + std::to_string(mode.bitsPerPixel) +
                 " requested, not switched: " + displayMode.reason());
        }
    }

    showSplash(header.splash);

    pages::PublicationTarget target;
    target.pages = pageList_;
    target.events = session_.get();
    target.settings = &settings_;
    target.language = &language_;
    target.runMode = static_cast<int>(options_.start.mode);
    target.progress = [this](int percent) {
        if (splash_) {
            splash_->setProgress(percent);
        }
    };
    target.cancelled = options_.loadCancelled;
    target.showError = [this](const std::string& message, int ioErrorCode) {
        dialogs::QueryBox(settings_.title.empty() ? applicationTitle_ : settings_.title,
                          ioErrorCode != 0 ? platform::ErrorCodeText(ioErrorCode) : message,
                          language_[pubdef::L_OK], settings_.alertBoxImage);
    };
    target.sizeWindow = [this](int pageWidth, int pageHeight) {
        sizeWindow(pageWidth, pageHeight);
    };
    const int loaded = pages::LoadPublicationFromArchive(archive, kDefinitionEntry, target);
    return target.loadCancelled ? kLoadCancelled : loaded;
}

void TWorkForm::showSplash(const std::string& pictureName) {
    if (pictureName.empty()) {
        return;
    }
    const container::EntryStream stream =
        container::OpenEntryStream(container::PublicationArchive(), pictureName);
    if (stream.code != container::kStreamOk) {
        return;
    }
    imaging::TQVImageView picture;
    if (!picture.LoadFromStream(stream.bytes) || picture.BadImage()) {
        return;
    }
    splash_ = std::make_unique<TSplashForm>(picture.Bitmap(), this);
}

void TWorkForm::closeSplash() {
    if (splash_) {
        splash_->finish();
        splash_.reset();
    }
}

void TWorkForm::showLoadFailure(int errorCode) {
    closeSplash();
    const std::string text =
        platform::BlankLineJoin(platform::Message(platform::msg::UnableToAccessResourceData),
                                platform::ErrorCodeText(errorCode));
    dialogs::QueryBox(applicationTitle_, text, platform::Message(platform::msg::Ok));
}

void TWorkForm::chooseExtractionFolder() {
    ExtractionPlaces places;
    places.windowsFolder = platform::WindowsDirectory();
    places.temporaryFolder = platform::TempDirectory();
    places.executableFolder = platform::PublicationDirectory(options_.executable);
    places.prepareExtractDir = [](std::string_view extractDir) -> std::string {
        const platform::HostPath host = platform::ToHostPath(extractDir);
        if (!host.ok()) {
            return {};
        }
        std::error_code error;
        std::filesystem::create_directories(host.path, error);
        if (error || !std::filesystem::is_directory(host.path, error)) {
            return {};
        }
        return platform::ToWindowsPath(host.path).value_or(std::string());
    };
    places.driveOf = DriveOfFolder;
    extractionFolder_ = platform::WithTrailingBackslash(
        ChooseExtractionFolder(settings_.extractOp, settings_.extractDir, places));

    container::Archive& archive = container::PublicationArchive();
    archive.setExtractOp(settings_.extractOp);
    platform::HostPath host = platform::ToHostPath(extractionFolder_);
    archive.setExtractionFolder(host.ok() ? host.path : platform::HostTempDirectory());
}

void TWorkForm::loadCursors() {
    container::Archive& archive = container::PublicationArchive();
    auto& cursors = container::PublicationCursors();
    if (settings_.appCursor.empty() ||
        !container::LoadCursorEntry(archive, settings_.appCursor, container::kAppCursorSlot)) {
        cursors.set(container::kAppCursorSlot, QCursor(Qt::ArrowCursor));
    }
    if (settings_.hotspotCursor.empty() ||
        !container::LoadCursorEntry(archive, settings_.hotspotCursor,
                                    container::kHotspotCursorSlot)) {
        cursors.set(container::kHotspotCursorSlot, QCursor(Qt::PointingHandCursor));
    }
    if (auto cursor = cursors.get(container::kAppCursorSlot)) {
        setCursor(*cursor);
    }
}

QWidget* TWorkForm::pageContainer() const {
    return pageList_;
}

std::vector<std::string> TWorkForm::pageNames() const {
    std::vector<std::string> names;
    if (pageList_ != nullptr) {
        for (int index = 0; index < pageList_->PageCount(); ++index) {
            names.push_back(pageList_->Page(index)->Caption());
        }
    }
    return names;
}

void TWorkForm::showPublication() {
    startingUp_ = false;
    pagesShown_ = false;
    if (ParseSwitch(options_.arguments, 'B').found) {
        settings_.bypassPrintDialog = true;
    }
    startPage_ = ChooseStartPage(
        options_.start.mode, ParseSwitch(options_.arguments, 'K'),
        [this](std::string_view name) { return std::max(0, pageList_->IndexOfName(name)); });
    // The start page is selected and gets its page messages now; it is shown
    // through navigation (transition, page action) after the first paint,
    // when the page area has its size and the master page can be shared.
    if (pageList_->IsValidIndex(startPage_)) {
        pageList_->SetPageIndex(startPage_);
        if (pageList_->PageIndex() == startPage_) {
            pages::BroadcastToPage(*pageList_, startPage_, objects::OM_PAGEENTER);
        }
    }
    setWindowTitle(platform::CurrentCodePage().toUnicode(applicationTitle_));
    // The page area appears with the first paint.
    pageList_->hide();
    firstPaintPending_ = true;
    // The splash stays up for its time on its own; the window follows it
    // rather than covering it.
    closeSplash();
    // A tray application without a StartupAction starts in the tray: its
    // window first shows when the icon is clicked.
    const bool inTray = container::PublicationArchive().header().kind ==
                            container::PublicationKind::TrayApplication &&
                        settings_.startupAction.empty();
    if (!inTray) {
        show();
    }
    rememberedPosition_ = pos();
    if (settings_.windowStyle == 2) {
        BuildShape(*this, container::PublicationImageCache(), settings_.shapeFile,
                   settings_.shapeTransparentColor);
    }
    ApplyX11FrameHints(*this, settings_.windowStyle, settings_.windowProps);
    // A page larger than the work area: the whole window, frame included,
    // is fitted into it once the window manager has drawn the frame.
    FitFrameIntoWorkArea(*this, *pageList_, windowStyleRequest(pageList_->size()));
    rememberedPosition_ = pos();
    if (blankForm_) {
        blankForm_.reset();
    }
    if (options_.headless) {
        // The one line a headless run reports about its window: caption,
        // client size and start page.
        const pages::TQVPage* shown = pageList_->Page(pageList_->PageIndex());
        const std::string page = shown != nullptr ? shown->Caption() : std::string();
        const QByteArray line = "window: " + windowTitle().toUtf8() + " | " +
                                QByteArray::number(width()) + "x" + QByteArray::number(height()) +
                                " | " + platform::CurrentCodePage().toUnicode(page).toUtf8() + "\n";
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        std::fflush(stdout);
    }
}

// `SizeWindow`, after loading: the window style decides the frame, where the
// window goes and where the page sits in it.
void TWorkForm::sizeWindow(int pageWidth, int pageHeight) {
    ApplyWindowStyle(*this, *pageList_, windowStyleRequest(QSize(pageWidth, pageHeight)));
    setWindowTitle(platform::CurrentCodePage().toUnicode(applicationTitle_));
}

WindowStyleRequest TWorkForm::windowStyleRequest(QSize page) const {
    const auto color = static_cast<std::uint32_t>(settings_.backgroundColor);
    WindowStyleRequest request;
    request.windowStyle = settings_.windowStyle;
    request.windowProps = settings_.windowProps;
    request.windowOrder = settings_.windowOrder;
    request.background = QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    request.page = page;
    request.keepPosition = switching_ && (switchOptions_ & 1) == 0;
    return request;
}

void TWorkForm::resizePageArea(int pageWidth, int pageHeight) {
    pageWidth = std::max(1, pageWidth);
    pageHeight = std::max(1, pageHeight);
    sizeWindow(pageWidth, pageHeight);
    objects::ObjectMessage changed;
    changed.id = objects::OM_LAYOUTCHANGED;
    for (int index = 0; index < pageList_->PageCount(); ++index) {
        pages::TQVPage* page = pageList_->Page(index);
        if (page == nullptr || page->Background() == nullptr) {
            continue;
        }
        page->Background()->SetDisplayRect(QRect(0, 0, pageWidth, pageHeight));
        objects::BroadcastObjectMessage(page->Background(), changed);
    }
}

void TWorkForm::closeForSwitch() {
    if (pageList_ != nullptr) {
        pageList_->hide();
    }
    cleanUp();
    clearMask();
}

CreateResult TWorkForm::openForSwitch(const std::filesystem::path& executable) {
    options_.executable = executable;
    cleanedUp_ = false;
    pageList_ = new pages::TQVPageList(this);
    // The old session may still be on the stack (the switch runs inside a
    // script): it is kept, emptied of its pages, until the window goes.
    retiredSessions_.push_back(std::move(session_));
    session_ = std::make_unique<pages::NavigationSession>(*pageList_);
    session_->setSwitchingPublication(true);
    // Start-up happens once per process, not once per publication.
    session_->setStartingUp(retiredSessions_.back()->startingUp());
    const CreateResult result = create();
    if (result == CreateResult::Ready) {
        showPublication();
        update();
    }
    return result;
}

void TWorkForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (firstPaintPending_) {
        firstPaintPending_ = false;
        QTimer::singleShot(0, this, [this] { firstPaint(); });
    }
}

// After the first paint: pending events, a short pause, then the page area
// and the start page.
void TWorkForm::firstPaint() {
    QCoreApplication::processEvents();
    QTimer::singleShot(kFirstPaintPauseMs, this, [this] {
        if (pageList_ == nullptr) {
            return; // already closed
        }
        pageList_->show();
        pagesShown_ = true;
        if (behaviourHooks_.firstPaintDone) {
            behaviourHooks_.firstPaintDone();
        }
        const int index = pageList_->PageIndex();
        if (!pageList_->IsValidIndex(index) || index == 0) {
            return;
        }
        pages::ShareMasterPage(*pageList_, index);
        session_->setStartingUp(false);
        if (pages::PageNavigator* navigator = session_->navigator()) {
            // Every page shown from now on, this one first, goes through
            // navigation; the snapshot follows its transition.
            navigator->hooks().pageShown = [this](int shown) { writeSnapshot(shown); };
            navigator->ShowPage(index);
            return;
        }
        writeSnapshot(index);
        pages::BroadcastToPage(*pageList_, index, objects::OM_PAGESHOWN);
    });
}

void TWorkForm::writeFrameSnapshot() {
    if (CurrentPlayerOptions().snapshotDir.empty() || pageList_ == nullptr || !snapshots_) {
        return;
    }
    const pages::TQVPage* page = pageList_->Page(pageList_->PageIndex());
    const QRect area(pageList_->mapTo(this, QPoint(0, 0)), pageList_->size());
    snapshots_->write(grab(area).toImage(), page != nullptr ? page->Caption() : std::string());
}

void TWorkForm::writeSnapshot(int index) {
    const std::string& directory = CurrentPlayerOptions().snapshotDir;
    if (directory.empty() || pageList_ == nullptr) {
        return;
    }
    if (!snapshots_) {
        QDir().mkpath(QString::fromStdString(directory));
        snapshots_ = std::make_unique<pages::SnapshotWriter>(QString::fromStdString(directory));
    }
    if (snapshots_->write(*pageList_, index).isEmpty()) {
        Note("cannot write a snapshot into " + directory);
    }
}

void TWorkForm::bringForward() {
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

dialogs::PasswordTexts TWorkForm::passwordTexts() const {
    return {language_[pubdef::L_PWORDTITLE],  language_[pubdef::L_PWORDMSG],
            language_[pubdef::L_PWORDPROMPT], language_[pubdef::L_PWORDERROR],
            language_[pubdef::L_OK],          language_[pubdef::L_CANCEL],
            settings_.alertBoxImage};
}

bool TWorkForm::closeQuery() {
    if (vetoesOff_) {
        return true;
    }
    if (behaviourHooks_.closeQuery) {
        return behaviourHooks_.closeQuery();
    }
    if (!settings_.exitPassword.empty()) {
        if (dialogs::AskPassword(settings_.exitPassword, passwordTexts()) !=
            dialogs::PasswordOutcome::Accepted) {
            return false;
        }
    }
    return true;
}

void TWorkForm::closeWithoutVetoes(int exitStatus) {
    vetoesOff_ = true;
    exitStatus_ = exitStatus;
    close();
}

void TWorkForm::closeEvent(QCloseEvent* event) {
    if (!closeQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    closing_ = true;
    if (behaviourHooks_.closing) {
        behaviourHooks_.closing();
    }
    cleanUp();
    QCoreApplication::exit(exitStatus_);
}

// Closes the archive (deleting extracted files as ExtractOp bit 128 says and
// removing the fonts) and puts the display mode back.
void TWorkForm::cleanUp() {
    if (cleanedUp_) {
        return;
    }
    cleanedUp_ = true;
    // Players draw on the pages and the window: they end before those go.
    media::StopAllMedia();
    splash_.reset();
    blankForm_.reset();
    // Pages and objects go first: they hand their pictures back to the cache.
    // The session stays until the window goes: a script that closed the
    // window may still be running inside it.
    delete pageList_;
    pageList_ = nullptr;
    container::PublicationImageCache().CacheClear();
    container::Archive& archive = container::PublicationArchive();
    if (archive.isOpen()) {
        container::CloseArchive(archive, true);
    }
    container::PublicationFonts().removeAll();
    container::PublicationDisplayMode().restore();
}

} // namespace quarvel::shell
