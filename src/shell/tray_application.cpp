/*
 * Ties the main window to its tray icon: clicks and the menu act on the window, and an event
 * filter on the window reacts when it is minimised. Going to the tray runs through minimising, so
 * firstPaintDone only minimises and the filter then does the hiding. Changes to the window are put
 * off with zero-length timers where they would otherwise run inside its own event, and the
 * conditions are checked again when the timer fires.
 */
#include "shell/tray_application.h"

#include "container/archive.h"
#include "engine/script_runner.h"
#include "imaging/image_view.h"
#include "platform/codepage.h"
#include "shell/work_form.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QTimer>

namespace quarvel::shell {
namespace {

// The directory's icon entry, else the desktop's generic program icon.
QIcon ApplicationIcon() {
    container::Archive& archive = container::PublicationArchive();
    const std::string& name = archive.header().icon;
    if (!name.empty()) {
        const container::EntryStream stream = container::OpenEntryStream(archive, name);
        imaging::TQVImageView picture;
        if (stream.code == container::kStreamOk && picture.LoadFromStream(stream.bytes) &&
            !picture.BadImage()) {
            return QIcon(QPixmap::fromImage(picture.Bitmap()));
        }
    }
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

} // namespace

bool IsTrayPublication() {
    const container::Archive& archive = container::PublicationArchive();
    // The header is looked at only when the archive is open.
    return archive.isOpen() && archive.header().kind == container::PublicationKind::TrayApplication;
}

TrayApplication::TrayApplication(TWorkForm& form, engine::ScriptEngine& engine, bool headless)
    : form_(form), engine_(engine), icon_(headless) {
    const pubdef::LanguageStrings& language = form.languageStrings();
    const platform::CodePage& page = platform::CurrentCodePage();
    QAction* openItem = menu_.addAction(page.toUnicode(language[pubdef::L_TRAYOPEN]));
    menu_.setDefaultAction(openItem);
    menu_.addSeparator();
    QAction* closeItem = menu_.addAction(page.toUnicode(language[pubdef::L_TRAYCLOSE]));
    QObject::connect(openItem, &QAction::triggered, this, [this] { open(); });
    // Queued: the close query may show dialogs, which should not run inside
    // the menu's own event handling.
    QObject::connect(closeItem, &QAction::triggered, this,
                     [this] { QTimer::singleShot(0, &form_, [this] { form_.close(); }); });

    icon_.OnClick = [this] { open(); };
    icon_.OnDblClick = [this] { open(); };
    icon_.OnRightClick = [this](QPoint position) { menu_.popup(position); };
    // Picture and tip are set before SetActive, which builds the tray entry from the stored
    // values; a headless run prints the tip at that moment and would otherwise report an empty
    // one.
    icon_.SetIcon(ApplicationIcon());
    icon_.SetToolTip(form.applicationTitle());
    icon_.SetActive(true);
    form.installEventFilter(this);
}

TrayApplication::~TrayApplication() {
    form_.removeEventFilter(this);
    icon_.SetActive(false);
}

void TrayApplication::firstPaintDone() {
    // Only a window that was to be shown at start (it has a StartupAction)
    // goes to the tray by itself.
    if (form_.settings().startupAction.empty()) {
        return;
    }
    QTimer::singleShot(0, this, [this] {
        // Checked when the timer fires, because a script may have started or the window may have
        // been hidden since the paint.
        if (form_.isVisible() && !form_.isMinimized() && engine_.CurrentRun() == nullptr) {
            form_.showMinimized();
        }
    });
}

void TrayApplication::open() {
    // This both shows a hidden window and undoes the minimised state, which raise and
    // activateWindow do not do.
    form_.showNormal();
    form_.raise();
    form_.activateWindow();
}

bool TrayApplication::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_ && event->type() == QEvent::WindowStateChange && form_.isMinimized()) {
        // Minimised: off the task bar, only the icon remains.
        QTimer::singleShot(0, &form_, [this] {
            // The window may have been restored before the timer fired, and hiding it then would
            // take it away from the user.
            if (form_.isMinimized()) {
                form_.hide();
            }
        });
    }
    // The base class answers false, so the form still handles the event itself.
    return QObject::eventFilter(watched, event);
}

} // namespace quarvel::shell
