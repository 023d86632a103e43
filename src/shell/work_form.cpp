#include "shell/work_form.h"

#include "container/archive.h"
#include "container/cursors.h"
#include "container/display_mode.h"
#include "container/fonts.h"
#include "container/single_instance.h"
#include "dialogs/ask_password.h"
#include "dialogs/dialog_font.h"
#include "dialogs/query_box.h"
#include "imaging/image_view.h"
#include "platform/codepage.h"
#include "platform/error_codes.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "pubdef/publication_loader.h"
#include "pubdef/publication_model.h"
#include "pubdef/text_source.h"
#include "shell/blank_form.h"
#include "shell/extraction_folder.h"
#include "shell/folder_drive.h"
#include "shell/parse_switch.h"
#include "shell/splash_form.h"
#include "shell/start_page.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

namespace quarvel::shell {
namespace {

constexpr std::string_view kDefinitionEntry = "RUNTIME.PUB";

std::int32_t DisplayColors() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 24;
    return depth > 8 ? 16777216 : (1 << depth);
}

void Note(const std::string& text) {
    std::fprintf(stderr, "quarvel: %s\n", text.c_str());
}

// The plain model, moving the splash screen's bar as the loader reads.
class SplashModel : public pubdef::PublicationModel {
public:
    SplashModel(int runMode, TSplashForm* splash) : PublicationModel(runMode), splash_(splash) {}
    void progress(int percent) override {
        if (splash_) {
            splash_->setProgress(percent);
        }
    }

private:
    TSplashForm* splash_;
};

} // namespace

TWorkForm::TWorkForm(WorkFormOptions options) : options_(std::move(options)) {
    setAttribute(Qt::WA_QuitOnClose, false);
    pageContainer_ = new QWidget(this);
    pageContainer_->setAutoFillBackground(true);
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

    // The master page comes with the page layer.
    const int errorCode = openPublication();
    if (errorCode == -1) {
        return CreateResult::AnotherCopy;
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

    const int code = container::OpenArchive(archive, options_.executable);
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

    // Until pages are widgets, the publication is read into a plain model:
    // the window takes its settings, language strings and page names.
    const container::EntryStream definition = container::OpenEntryStream(archive, kDefinitionEntry);
    if (definition.code != container::kStreamOk) {
        return platform::err::DiskReadError;
    }
    SplashModel model(static_cast<int>(options_.start.mode), splash_.get());
    model.settings = settings_;
    pubdef::MemoryTextSource source(definition.bytes);
    if (!pubdef::LoadPublication(source, model).success) {
        return platform::err::DiskReadError;
    }
    settings_ = std::move(model.settings);
    language_ = std::move(model.language);
    pageNames_.clear();
    for (const pubdef::ModelPage& page : model.pages) {
        pageNames_.push_back(page.name);
    }
    return 0;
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
    const std::string text = platform::Message(platform::msg::UnableToAccessResourceData) + "\r\r" +
                             platform::ErrorCodeText(errorCode);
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

void TWorkForm::showPublication() {
    startingUp_ = false;
    if (ParseSwitch(options_.arguments, 'B').found) {
        settings_.bypassPrintDialog = true;
    }
    const int pageCount = static_cast<int>(pageNames_.size());
    startPage_ = ChooseStartPage(options_.start.mode, ParseSwitch(options_.arguments, 'K'),
                                 [this, pageCount](std::string_view name) {
                                     const auto& codePage = platform::CurrentCodePage();
                                     for (int page = 1; page < pageCount; ++page) {
                                         if (codePage.equalsNoCase(pageNames_[page], name)) {
                                             return page;
                                         }
                                     }
                                     return 0;
                                 });

    setWindowTitle(platform::CurrentCodePage().toUnicode(applicationTitle_));
    sizeWindow();
    show();
    closeSplash();
    if (blankForm_) {
        blankForm_.reset();
    }
    if (options_.headless) {
        // The one line a headless run reports about its window: caption,
        // client size and start page.
        const std::string page = startPage_ < static_cast<int>(pageNames_.size())
                                     ? pageNames_[startPage_]
                                     : std::string();
        const QByteArray line = "window: " + windowTitle().toUtf8() + " | " +
                                QByteArray::number(width()) + "x" + QByteArray::number(height()) +
                                " | " + platform::CurrentCodePage().toUnicode(page).toUtf8() + "\n";
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        std::fflush(stdout);
    }
}

// A normal window: the client area is the page, shrunk to the work area when
// larger, and centred in it.
void TWorkForm::sizeWindow() {
    const int width = std::max(1, settings_.screenWidth);
    const int height = std::max(1, settings_.screenHeight);
    pageContainer_->setGeometry(0, 0, width, height);
    QRect area(0, 0, width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    const int clientWidth = std::min(width, area.width());
    const int clientHeight = std::min(height, area.height());
    resize(clientWidth, clientHeight);
    move(area.left() + area.width() / 2 - clientWidth / 2,
         area.top() + area.height() / 2 - clientHeight / 2);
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
    splash_.reset();
    blankForm_.reset();
    container::Archive& archive = container::PublicationArchive();
    if (archive.isOpen()) {
        container::CloseArchive(archive, true);
    }
    container::PublicationFonts().removeAll();
    container::PublicationDisplayMode().restore();
}

} // namespace quarvel::shell
