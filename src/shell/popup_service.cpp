/*
 * Translates the popup commands of scripts into calls on the dialogs: bytes become text by the
 * current code page, page coordinates become screen positions and option words become flags.
 * Short-lived popups use pageRect() directly, while floating windows get a floatingEnvironment()
 * built anew for each opening, so that it reflects the page list and scroll position of that
 * moment. Windows are closed by key, and an empty key closes a whole group. The service keeps only
 * references to the form and the engine, so both must outlive it.
 */
#include "shell/popup_service.h"

#include "container/image_cache.h"
#include "dialogs/balloon_form.h"
#include "dialogs/find_form.h"
#include "dialogs/floating_windows.h"
#include "dialogs/popup_image_form.h"
#include "dialogs/popup_menu_form.h"
#include "dialogs/sticky_note_form.h"
#include "engine/script_runner.h"
#include "pages/navigation_session.h"
#include "pages/page_list.h"
#include "platform/codepage.h"
#include "platform/trim_blanks.h"
#include "shell/work_form.h"

#include <QCursor>
#include <QScrollArea>
#include <QScrollBar>

namespace quarvel::shell {
namespace {

// Texts shown to the reader break their lines at "|".
QString ShownText(std::string_view text) {
    // Decoding comes before the replacement because in some double-byte code pages the byte of "|"
    // can also be the second half of a character.
    QString shown = platform::CurrentCodePage().toUnicode(text);
    shown.replace(u'|', u'\n');
    return shown;
}

// Whether the subroutine script holds the line ":label".
bool HasLabel(const std::string& script, const std::string& label) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    const std::string wanted = ":" + label;
    std::size_t start = 0;
    // The comparison includes the end of the script so that a last line without a line break is
    // checked; end then equals the size, and start passes it, which ends the loop.
    while (start <= script.size()) {
        std::size_t end = script.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = script.size();
        }
        // Blanks around the line and letter case do not count: the line "  :Start " matches the
        // label "start". A "\r\n" pair only adds an empty line, which cannot match because wanted
        // holds at least the colon.
        if (codePage.equalsNoCase(
                platform::TrimBlanks(std::string_view(script).substr(start, end - start)),
                wanted)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

PopupService::~PopupService() = default;

// Without a page list the whole form stands in for the page, so callers get a usable rectangle in
// either case.
QRect PopupService::pageRect() const {
    const pages::TQVPageList* pages = form_.pageList();
    if (pages == nullptr) {
        return QRect(form_.mapToGlobal(QPoint(0, 0)), form_.size());
    }
    return QRect(pages->mapToGlobal(QPoint(0, 0)), pages->size());
}

void PopupService::balloon(std::string_view text) {
    dialogs::ShowBalloon(&form_, QCursor::pos(), ShownText(text));
}

void PopupService::stickyNote(int x, int y, std::string_view text, int displayTime) {
    dialogs::ShowStickyNote(&form_, pageRect(), x, y, displayTime, ShownText(text));
}

engine::PopupImageResult PopupService::popUpImage(int x, int y, std::string_view file,
                                                  int displayTime, std::string_view effect,
                                                  int effectSpeed) {
    const bool shown = dialogs::ShowPopUpImage(
        &form_, container::PublicationImageCache(), pageRect(), x, y, displayTime,
        platform::CurrentCodePage().toUnicode(effect), std::string(file));
    return shown ? engine::PopupImageResult::Shown : engine::PopupImageResult::NotMeasured;
}

engine::MenuChoice PopupService::popUpMenu(int x, int y, std::string_view items) {
    const QRect page = pageRect();
    const QRect client(form_.mapToGlobal(QPoint(0, 0)), form_.size());
    // A coordinate of -1 is handed on as it is, each axis by itself: with the page at 100, 50 on
    // the screen, x = -1 and y = 20 become -1 and 70.
    const QPoint at(x == -1 ? -1 : page.left() + x, y == -1 ? -1 : page.top() + y);
    const dialogs::MenuOutcome outcome =
        dialogs::ShowPopUpMenu(&form_, at, client, platform::CurrentCodePage().toUnicode(items));
    return {outcome.item, outcome.itemCount};
}

dialogs::FloatingEnvironment PopupService::floatingEnvironment() const {
    dialogs::FloatingEnvironment environment;
    environment.mainWindow = &form_;
    environment.pages = form_.pageList();
    environment.sink = &form_.session();
    environment.cache = &container::PublicationImageCache();
    const QRect page = pageRect();
    environment.pageOrigin = page.topLeft();
    // Fixed windows sit in the main window: window styles 1 and 3 lay the
    // page out inside it, the others fill it; both scroll with the page.
    QPoint scroll;
    // Only a container that is a QScrollArea contributes an offset; otherwise the scroll stays 0,
    // 0.
    if (auto* area = qobject_cast<QScrollArea*>(form_.pageContainer())) {
        scroll = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    }
    const int style = form_.settings().windowStyle;
    // Negative because content moves against the scroll value: scrolled down by 120, the area
    // starts at y = -120.
    QPoint origin = -scroll;
    if ((style == 1 || style == 3) && form_.pageList() != nullptr) {
        origin += form_.pageList()->mapTo(&form_, QPoint(0, 0));
    }
    environment.fixedArea = QRect(origin, style == 1 || style == 3 ? form_.size() : page.size());
    // The callback captures this service and may be kept with the environment, so it must not be
    // called after the service is gone. It reads the subroutine text when called, not when the
    // environment is built.
    environment.runSubroutine = [this](const std::string& label) {
        const std::string& script = engine_.SubroutineText();
        // An unknown label runs nothing at all.
        if (!HasLabel(script, label)) {
            return;
        }
        // The whole script is run with a jump put in front: the label "Start" gives a first line
        // GotoLine "Start", which passes over whatever stands before that label.
        const std::string text = "GotoLine \"" + label + "\"\r\n" + script;
        engine_.RunActionScript(text, false, false, -1, {}, "SubroutineAction");
    };
    return environment;
}

void PopupService::imageWindow(std::string_view title, int x, int y, std::string_view file) {
    // The file name serves as the window's key, the kind of name that closeWindow() takes.
    dialogs::FloatingRequest request{.title = std::string(title),
                                     .key = std::string(file),
                                     .x = x,
                                     .y = y,
                                     .kind = dialogs::FloatingKind::Image};
    dialogs::OpenFloatingWindow(floatingEnvironment(), request);
}

void PopupService::textWindow(std::string_view title, int x, int y, int width, int height,
                              std::string_view file, bool wordWrap) {
    dialogs::FloatingRequest request{.title = std::string(title),
                                     .key = std::string(file),
                                     .x = x,
                                     .y = y,
                                     .kind = dialogs::FloatingKind::Text};
    request.options = wordWrap ? dialogs::kFloatWordWrap : 0;
    request.width = width;
    request.height = height;
    dialogs::OpenFloatingWindow(floatingEnvironment(), request);
}

engine::CustomWindowResult PopupService::customWindow(std::string_view title, int x, int y,
                                                      std::string_view objectName,
                                                      std::string_view options) {
    dialogs::FloatingRequest request{.title = std::string(title),
                                     .key = std::string(objectName),
                                     .x = x,
                                     .y = y,
                                     .kind = dialogs::FloatingKind::Custom};
    // A plain search for the word anywhere in the options, so separators do not matter but letter
    // case does.
    const auto has = [&](std::string_view word) {
        return options.find(word) != std::string_view::npos;
    };
    // FIXEDPOS overrides the rest: with "FIXEDPOS,EXCLUSIVE" the window gets the fixed position
    // and no border, and EXCLUSIVE is not looked at.
    if (has("FIXEDPOS")) {
        request.options = dialogs::kFloatFixedPosition;
        request.border = dialogs::FloatingBorder::None;
    } else {
        // NOBORDER wins over TOOLWINDOW when both are given, and a dialog border is the default.
        request.border = has("NOBORDER")     ? dialogs::FloatingBorder::None
                         : has("TOOLWINDOW") ? dialogs::FloatingBorder::ToolWindow
                                             : dialogs::FloatingBorder::Dialog;
        request.options |= has("EXCLUSIVE") ? dialogs::kFloatExclusive : 0;
        request.options |= has("NOCLOSEBTN") ? dialogs::kFloatNoCloseButton : 0;
    }
    // Starts as false, so an opening that does not set it is reported as NoSuchObject.
    bool opened = false;
    dialogs::OpenFloatingWindow(floatingEnvironment(), request, &opened);
    return opened ? engine::CustomWindowResult::Opened : engine::CustomWindowResult::NoSuchObject;
}

void PopupService::closeWindow(std::string_view key) {
    // FIND in any letter case is reserved for the find dialog and is tested first, so a floating
    // window with that key is not reached from here.
    if (platform::CurrentCodePage().equalsNoCase(key, "FIND")) {
        dialogs::CloseFind();
        return;
    }
    if (!key.empty()) {
        dialogs::CloseFloatingWindow(key);
        return;
    }
    // An empty key spares the custom windows, which closeCustomWindow() closes as a group of their
    // own.
    dialogs::CloseFloatingWindows(dialogs::FloatingGroup::AllButCustom);
    dialogs::CloseFind();
}

void PopupService::closeCustomWindow(std::string_view key) {
    // A key takes the same path as in closeWindow(), without a check of the window's kind, and
    // FIND has no special meaning here.
    if (!key.empty()) {
        dialogs::CloseFloatingWindow(key);
        return;
    }
    dialogs::CloseFloatingWindows(dialogs::FloatingGroup::CustomOnly);
}

std::vector<QWidget*> PopupService::customBackgrounds() {
    return dialogs::CustomBackgrounds();
}

} // namespace quarvel::shell
