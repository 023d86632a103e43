/*
 * Opens, places, lists and closes the player's extra windows for pictures, texts, browser pages
 * and borrowed page objects. OpenFloatingWindow first looks for a listed window with the same key;
 * failing that it builds one, fills it by kind, positions it and adds it to the shared list in
 * Windows(). A custom window moves a live object out of its page with borrow, and closeEvent or
 * the destructor puts it back through giveBack. ExclusiveCount, shared by all windows, decides
 * whether custom windows may stay on top. Scripts and object messages run in the middle of these
 * steps and can close windows, hence the QPointer checks.
 */
#include "dialogs/floating_windows.h"

#include "container/image_cache.h"
#include "dialogs/headless_dialogs.h"
#include "dialogs/popup_palette.h"
#include "imaging/bad_image.h"
#include "objects/article.h"
#include "objects/colors.h"
#include "objects/object_factory.h"
#include "objects/object_messages.h"
#include "objects/quarvel_obj.h"
#include "objects/rich_text_viewer.h"
#include "pages/find_object.h"
#include "pages/page_list.h"
#include "pages/quarvel_background.h"
#include "platform/codepage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

namespace quarvel::dialogs {
namespace {

// Open windows in the order they were opened. OpenFloatingWindow appends; closeEvent and the
// destructor erase. Entries can be null, so readers test them, and a loop that closes windows must
// walk a copy because closing erases from this list.
std::vector<QPointer<TFloatingWindowForm>>& Windows() {
    static std::vector<QPointer<TFloatingWindowForm>> windows;
    return windows;
}

// Number of windows now inside their exclusive phase. runExclusive raises it, and closeEvent or
// the destructor lowers it, whichever first finds `exclusive_` still set; clearing that flag keeps
// one window from being counted down twice.
int& ExclusiveCount() {
    static int count = 0;
    return count;
}

// A page background in a floating window: its objects reach the running
// program through the page list's host, as they did on their page.
class WindowBackground final : public pages::TQuarvelBackground {
public:
    WindowBackground(QWidget* parent, pages::TQVPageList* pages)
        : TQuarvelBackground(parent), pages_(pages) {
        setShowMasterPage(false);
        setColor(objects::kColorButtonFace);
    }
    objects::ObjectHost& objectHost() const override {
        // Falls back to the base class's host once the page list is gone, which the QPointer
        // reports as null.
        return pages_ ? pages_->objectHost() : TQuarvelBackground::objectHost();
    }

private:
    QPointer<pages::TQVPageList> pages_;
};

// The image window's picture, from the image cache (the placeholder when
// it cannot be read).
class ImageContent final : public QWidget {
public:
    // Looks the picture up just to learn its size. The image pointer is not kept: paintEvent asks
    // the cache again, passing true, and pairs that call with CacheRelease.
    ImageContent(QWidget* parent, container::ImageCache* cache, std::string file)
        : QWidget(parent), cache_(cache), file_(std::move(file)) {
        std::optional<QSize> size;
        if (cache_ != nullptr) {
            const container::ImageCache::Result got = cache_->CacheGet(file_, std::nullopt, false);
            if (got.image != nullptr) {
                size = got.image->Bitmap().size();
                if (got.image->IsIcon()) {
                    size = got.image->Icon().size();
                }
            }
        }
        // Stays false without a cache, for an unreadable file and for an empty size; the widget
        // then takes the placeholder's square size.
        valid_ = size && !size->isEmpty();
        setFixedSize(valid_ ? *size : QSize(imaging::kBadImageSide, imaging::kBadImageSide));
        // Qt no longer clears the widget before painting, so paintEvent has to cover the whole
        // rectangle itself; its white fill also backs transparent parts of a picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!valid_ || cache_ == nullptr) {
            painter.drawImage(0, 0, imaging::BadImagePicture());
            return;
        }
        // The lookup can fail here even though it worked in the constructor. The placeholder is
        // then drawn in a widget that keeps the picture's size.
        const container::ImageCache::Result got = cache_->CacheGet(file_, std::nullopt, true);
        if (got.image == nullptr) {
            painter.drawImage(0, 0, imaging::BadImagePicture());
            return;
        }
        got.image->Draw(painter, {}, 32, 0, 0);
        cache_->CacheRelease(got.image);
    }

private:
    container::ImageCache* cache_;
    std::string file_;
    bool valid_ = false;
};

// Delivers a message that carries just an id, directly and not through the event queue. The
// handler has run by the time this returns, so callers that go on using the object check that it
// still exists.
void SendTo(objects::TQuarvelObj& object, int id) {
    objects::ObjectMessage message;
    message.id = id;
    object.objectMessage(message);
}

void PrintWindowLine(const TFloatingWindowForm& window) {
    if (HeadlessDialogs()) {
        PrintHeadlessLine(QStringLiteral("window: %1 | %2x%3")
                              .arg(FlatText(window.windowTitle()))
                              .arg(window.width())
                              .arg(window.height()));
    }
}

// Stay-on-top for every normal floating window, or for none while an
// exclusive window is open.
void SetStayOnTop(TFloatingWindowForm& window, bool onTop) {
    // A fixed-position window is a child widget, not a top-level one, so it is left alone.
    // Skipping an unchanged flag avoids a needless hide and show.
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    // Changing window flags makes Qt hide the window, so its visibility is noted first and
    // restored afterwards. A window that was hidden stays hidden.
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) {
        window.show();
    }
}

// Builds the flags in layers whose order matters: the border sets a base, image and text windows
// replace it, the no-close option strips buttons from the result, and stay-on-top is added last.
Qt::WindowFlags FlagsFor(const FloatingRequest& request) {
    Qt::WindowFlags flags = Qt::Window;
    // Makes the window a plain child of the main window. Border, button and stay-on-top choices
    // have no meaning there, so none of them is applied.
    if (request.kind == FloatingKind::Custom && (request.options & kFloatFixedPosition) != 0) {
        return Qt::Widget;
    }
    switch (request.border) {
    case FloatingBorder::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case FloatingBorder::ToolWindow:
        flags = Qt::Tool;
        break;
    case FloatingBorder::Dialog:
        flags = Qt::Dialog;
        break;
    }
    // Assigns instead of adding, so the requested border has no effect on image and text windows.
    // They get a minimize and a close button but no maximize button.
    if (request.kind == FloatingKind::Image || request.kind == FloatingKind::Text) {
        flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    }
    if ((request.options & kFloatNoCloseButton) != 0) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        flags &= ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    }
    // True for a window that must not stay on top. With one exclusive window open, a new plain
    // custom window gets 1 > 0 and so no hint, while an image window opened at the same moment
    // still gets it.
    const bool normal = request.kind == FloatingKind::Custom &&
                        ((request.options & kFloatExclusive) != 0 || ExclusiveCount() > 0);
    if (!normal) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

} // namespace

TFloatingWindowForm::TFloatingWindowForm(FloatingEnvironment environment, FloatingKind kind,
                                         std::string key, int options, QWidget* parent,
                                         Qt::WindowFlags flags)
    : QWidget(parent, flags), environment_(std::move(environment)), kind_(kind),
      key_(std::move(key)), options_(options) {
    // An accepted close also gets the window deleted, so a pointer kept across a close has to be a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    setFont(font);
}

TFloatingWindowForm::~TFloatingWindowForm() {
    // Destroyed without a close (the main window went first): the object
    // still goes home.
    giveBack();
    std::erase_if(Windows(), [this](const QPointer<TFloatingWindowForm>& w) {
        return w.isNull() || w.data() == this;
    });
    // Still set just when no closeEvent has ended the exclusive phase.
    if (exclusive_) {
        exclusive_ = false;
        --ExclusiveCount();
    }
}

// Records everything giveBack needs before the object is reparented, since parent, geometry,
// visibility and stacking place are lost by that step. The window is then sized to the object.
void TFloatingWindowForm::borrow(objects::TQuarvelObj& object, int originPage) {
    customBackground_ = new WindowBackground(this, environment_.pages);
    customBackground_->setGeometry(0, 0, object.width(), object.height());
    customBackground_->SetDisplayRect(QRect(0, 0, object.width(), object.height()));
    borrowed_ = &object;
    originBackground_ = object.parentWidget();
    originPage_ = originPage;
    originGeometry_ = object.geometry();
    // Asks for the object's own visibility relative to its page, so an object on a page that is
    // not showing is not mistaken for a hidden one.
    originVisible_ = object.isVisibleTo(object.parentWidget());
    originAbove_.clear();
    // Qt keeps child widgets in stacking order, bottom first, so the widgets listed after the
    // object stand above it. With children A, object, B, C the list becomes B, C.
    if (QWidget* origin = object.parentWidget()) {
        bool above = false;
        for (QObject* child : origin->children()) {
            if (child == &object) {
                above = true;
            } else if (above && child->isWidgetType()) {
                originAbove_.emplace_back(static_cast<QWidget*>(child));
            }
        }
    }
    // The leave message goes out while the object is still on its page; enter, shown and layout
    // messages follow once it sits visible in its new background.
    SendTo(object, objects::OM_PAGELEAVE);
    object.setParent(customBackground_);
    object.move(0, 0);
    // setParent hides a widget, so it must be shown again.
    object.show();
    customBackground_->show();
    SendTo(object, objects::OM_PAGEENTER);
    SendTo(object, objects::OM_PAGESHOWN);
    SendTo(object, objects::OM_LAYOUTCHANGED);
    // The fixed size keeps the user from resizing the window. A custom window sets no `content_`,
    // so resizeEvent does nothing more for it.
    setFixedSize(object.size());
}

// Returns the borrowed object to its page, or deletes it when it is marked for dropping or its
// page background is gone. Does nothing when no object is borrowed, so the destructor can call it
// after closeEvent already has.
void TFloatingWindowForm::giveBack() {
    if (!borrowed_) {
        return;
    }
    QPointer<objects::TQuarvelObj> object = borrowed_;
    // Cleared before any message is sent, so a nested call finds nothing left to return.
    borrowed_ = nullptr;
    SendTo(*object, objects::OM_PAGELEAVE);
    // The leave message may have destroyed the object.
    if (!object) {
        return;
    }
    if (dropObject_ || !originBackground_) {
        delete object.data();
        return;
    }
    object->hide();
    object->setParent(originBackground_);
    object->setGeometry(originGeometry_);
    // Back under the objects that stood above it, in their former order.
    for (const QPointer<QWidget>& above : originAbove_) {
        // Skips widgets that were destroyed or have since moved to another parent. The returned
        // object arrives on top, as A, B, C, object; raising B and then C gives A, object, B, C
        // again.
        if (above && above->parentWidget() == originBackground_) {
            above->raise();
        }
    }
    object->setVisible(originVisible_);
    pages::TQVPageList* pages = environment_.pages;
    if (pages == nullptr) {
        return;
    }
    const int current = pages->PageIndex();
    bool onScreen = originPage_ == current;
    // Origin page 0 holds the master page's objects, which are on screen whenever the current page
    // shows its master page. Otherwise the origin must be the current page: an object from page 3
    // gets the enter and shown messages while page 3 is current, but not on page 5.
    if (originPage_ == 0) {
        pages::TQVPage* page = pages->Page(current);
        onScreen = current >= 1 && page != nullptr && page->Background() != nullptr &&
                   page->Background()->ShowMasterPage();
    }
    if (onScreen && object) {
        SendTo(*object, objects::OM_PAGEENTER);
        if (object) {
            SendTo(*object, objects::OM_PAGESHOWN);
        }
    }
}

void TFloatingWindowForm::postClose() {
    if (closeRequested_) {
        return;
    }
    closeRequested_ = true;
    // Queued, so the close runs from the event loop after the calling script has returned. Qt
    // drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Blocks its caller in a local event loop while the window is open, yet events for the rest of the
// program are still handled. The window may already be deleted on return, so the caller must hold
// a QPointer.
void TFloatingWindowForm::runExclusive() {
    exclusive_ = true;
    ++ExclusiveCount();
    // Must precede show, because a change of modality does not take effect on a window that is
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    PrintWindowLine(*this);
    if (environment_.runSubroutine) {
        environment_.runSubroutine(key_ + "_OnOpen");
    }
    QPointer<TFloatingWindowForm> self(this);
    QEventLoop loop;
    // Ends when the window is destroyed, starts closing or is merely hidden. Waiting for events
    // keeps the loop from spinning.
    while (self && !closing_ && isVisible()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    }
}

// Runs the closing steps once: the script, removal from the list, return of the object, and the
// end of the exclusive phase.
void TFloatingWindowForm::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Set before the script runs, so a script that closes this same window gets a plain accept
    // instead of starting the steps again.
    closing_ = true;
    if (kind_ == FloatingKind::Custom && environment_.runSubroutine) {
        QPointer<TFloatingWindowForm> self(this);
        environment_.runSubroutine(key_ + "_OnClose");
        // The script may have destroyed the window, after which no member can be touched.
        if (!self) {
            return;
        }
    }
    // Removed before the object goes home, so code reached through giveBack's messages no longer
    // finds this window by its key.
    std::erase_if(Windows(), [this](const QPointer<TFloatingWindowForm>& w) {
        return w.isNull() || w.data() == this;
    });
    giveBack();
    if (exclusive_) {
        exclusive_ = false;
        // Stay-on-top comes back with the last exclusive window. With two nested, closing the
        // inner one leaves 1 and changes nothing; closing the outer one reaches 0 and restores the
        // plain custom windows.
        if (--ExclusiveCount() == 0) {
            for (const QPointer<TFloatingWindowForm>& window : Windows()) {
                if (window && window->kind() == FloatingKind::Custom &&
                    (window->options() & kFloatExclusive) == 0) {
                    SetStayOnTop(*window, true);
                }
            }
        }
    }
    event->accept();
}

void TFloatingWindowForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!content_) {
        return;
    }
    // The content fills the window; a text window's article fills its page.
    content_->setGeometry(rect());
    // Applies to text windows. An image window's content is a scroll area, which needs no more
    // than the new geometry.
    if (auto* background = dynamic_cast<pages::TQuarvelBackground*>(content_.data())) {
        background->SetDisplayRect(rect());
        for (QObject* child : background->children()) {
            if (auto* object = dynamic_cast<objects::TQuarvelObj*>(child)) {
                object->setGeometry(rect());
            }
        }
    }
}

// Compares keys without regard to case under the current code page. An empty key matches nothing,
// so a request without a key does not reuse a window.
TFloatingWindowForm* FindFloatingWindow(std::string_view key) {
    const platform::CodePage& codePage = platform::CurrentCodePage();
    for (const QPointer<TFloatingWindowForm>& window : Windows()) {
        if (window && !key.empty() && codePage.equalsNoCase(window->key(), key)) {
            return window.data();
        }
    }
    return nullptr;
}

// Clears `*opened` just when no page object has the requested name. The other null results leave
// it true, so callers need to look at both values.
TFloatingWindowForm* OpenFloatingWindow(const FloatingEnvironment& environment,
                                        const FloatingRequest& request, bool* opened) {
    if (opened != nullptr) {
        *opened = true;
    }
    if (TFloatingWindowForm* existing = FindFloatingWindow(request.key)) {
        // Without this the reused window could cover the exclusive one.
        if (ExclusiveCount() > 0 && !existing->exclusive()) {
            SetStayOnTop(*existing, false);
        }
        if (existing->isMinimized()) {
            existing->showNormal();
        }
        if (!HeadlessDialogs()) {
            existing->raise();
            existing->activateWindow();
        }
        return existing;
    }
    const bool fixed =
        request.kind == FloatingKind::Custom && (request.options & kFloatFixedPosition) != 0;
    // A fixed window sits in the main window; the others are its own
    // top-level windows, closing with it.
    auto* window = new TFloatingWindowForm(environment, request.kind, request.key, request.options,
                                           environment.mainWindow, FlagsFor(request));
    const platform::CodePage& codePage = platform::CurrentCodePage();
    QString title = codePage.toUnicode(request.title);
    if (request.kind == FloatingKind::Custom && request.border == FloatingBorder::ToolWindow) {
        title.prepend(u' ');
    }
    window->setWindowTitle(title);

    switch (request.kind) {
    case FloatingKind::Image: {
        auto* scroll = new QScrollArea(window);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new ImageContent(scroll, environment.cache, request.key);
        scroll->setWidget(content);
        // The picture keeps its fixed size, so if the window is later cut down to the screen, the
        // scroll area lets the user reach the rest.
        window->resize(content->size());
        scroll->setGeometry(window->rect());
        scroll->setWidgetResizable(false);
        window->setContent(scroll);
        break;
    }
    case FloatingKind::Text: {
        auto* background = new WindowBackground(window, environment.pages);
        background->setColor(0xFFFFFF);
        objects::TQuarvelObj* object =
            objects::CreateObject(objects::ObjectType::Article, background, environment.sink);
        auto* article = dynamic_cast<objects::TQuarvelArticle*>(object);
        if (article == nullptr) {
            // Deleting the window also deletes the background and whatever was created inside it.
            // The window is not listed yet, so nothing else needs undoing.
            delete window;
            return nullptr;
        }
        article->setObjectName(codePage.toUnicode(request.key));
        article->setAllowCopy(false);
        // Wrapping and scroll bars stay off until the text has been measured; either would change
        // the measured size. The requested settings are applied after the window has its size.
        article->setWordWrap(false);
        article->setScrollBars(false);
        article->setTextFile(request.key);
        article->resize(400, 300);
        article->LoadTextFile(true);
        QSize text(300, 200);
        if (auto* viewer = article->findChild<objects::TSpecialWPRichText*>()) {
            QTextDocument* document = viewer->document();
            // A width of -1 lifts the line limit, so the document reports the size of its
            // unwrapped text.
            document->setTextWidth(-1);
            text = document->size().toSize() + QSize(8, 8);
        }
        const int scrollBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // A requested size above 0 wins over the measured one. Text measured as 292x192 becomes
        // 300x200 with the margin; with a 17-pixel scroll bar and no request the window is
        // 317x200. A requested width of 40 is raised to 50.
        const int width = request.width > 0 ? request.width : text.width() + scrollBar;
        const int height = request.height > 0 ? request.height : text.height();
        window->resize(std::max(width, 50), std::max(height, 30));
        // Sized by hand because resizeEvent ignores the content until setContent is called below.
        background->setGeometry(window->rect());
        background->SetDisplayRect(window->rect());
        article->setGeometry(window->rect());
        article->setWordWrap((request.options & kFloatWordWrap) != 0);
        article->setScrollBars(true);
        article->show();
        window->setContent(background);
        break;
    }
    case FloatingKind::Browser:
        window->resize(std::max(request.width, 100), std::max(request.height, 100));
        break;
    case FloatingKind::Custom: {
        if (environment.pages == nullptr) {
            delete window;
            return nullptr;
        }
        const pages::FoundObject found = pages::FindObject(*environment.pages, {}, request.key);
        if (!found) {
            delete window;
            if (opened != nullptr) {
                *opened = false;
            }
            return nullptr;
        }
        window->borrow(*found.object, found.page);
        break;
    }
    }

    // Position.
    QPoint at;
    // A coordinate of -1 centres the window on that axis; others count from the area's corner.
    // With left 10, width 800 and a 300-wide window, -1 gives 250 + 10 = 260 and 20 gives 30.
    if (fixed) {
        const QRect area = environment.fixedArea;
        at = QPoint(request.x == -1 ? (area.width() - window->width()) / 2 + area.left()
                                    : area.left() + request.x,
                    request.y == -1 ? (area.height() - window->height()) / 2 + area.top()
                                    : area.top() + request.y);
    } else {
        const QRect screen = TPopUpPalette::WorkArea(environment.mainWindow);
        // A custom window keeps the size of its borrowed object even when that exceeds the screen.
        if (request.kind != FloatingKind::Custom) {
            window->resize(window->size().boundedTo(screen.size()));
        }
        at = QPoint(request.x == -1 ? screen.left() + (screen.width() - window->width()) / 2
                                    : environment.pageOrigin.x() + request.x,
                    request.y == -1 ? screen.top() + (screen.height() - window->height()) / 2
                                    : environment.pageOrigin.y() + request.y);
        // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919, a
        // 400-wide window asked for at 1700 moves to 1520. The left and top edges are not limited
        // here.
        at.setX(std::min(at.x(), screen.right() + 1 - window->width()));
        at.setY(std::min(at.y(), screen.bottom() + 1 - window->height()));
    }
    window->move(at);
    // Listed before it is shown, so its opening script can already find it by key. The failed
    // paths above return before this point.
    Windows().emplace_back(window);

    if (request.kind == FloatingKind::Browser) {
        return window;
    }
    // A fixed window with the exclusive option is not run modally; it goes on to the ordinary show
    // below.
    if (request.kind == FloatingKind::Custom && (request.options & kFloatExclusive) != 0 &&
        !fixed) {
        QPointer<TFloatingWindowForm> guard(window);
        window->runExclusive();
        return guard.data();
    }
    window->show();
    if (!HeadlessDialogs()) {
        window->raise();
    }
    PrintWindowLine(*window);
    if (request.kind == FloatingKind::Custom && environment.runSubroutine) {
        environment.runSubroutine(request.key + "_OnOpen");
    }
    return window;
}

// Closes at once instead of posting. The name mark is set first, so MarkCustomObjectsForDrop
// passes this window over if it is called while the close is under way.
bool CloseFloatingWindow(std::string_view key) {
    TFloatingWindowForm* window = FindFloatingWindow(key);
    if (window == nullptr) {
        return false;
    }
    window->setClosedByName();
    window->close();
    return true;
}

// Just posts the closes, so the windows are still open and listed when this returns.
void CloseFloatingWindows(FloatingGroup group) {
    const std::vector<QPointer<TFloatingWindowForm>> windows = Windows();
    for (const QPointer<TFloatingWindowForm>& window : windows) {
        if (!window) {
            continue;
        }
        const bool custom = window->kind() == FloatingKind::Custom;
        if (group == FloatingGroup::All || (group == FloatingGroup::CustomOnly && custom) ||
            (group == FloatingGroup::AllButCustom && !custom)) {
            window->postClose();
        }
    }
}

// The windows own these backgrounds, so the pointers last no longer than the windows do.
std::vector<QWidget*> CustomBackgrounds() {
    std::vector<QWidget*> backgrounds;
    for (const QPointer<TFloatingWindowForm>& window : Windows()) {
        if (window && window->kind() == FloatingKind::Custom && window->customBackground()) {
            backgrounds.push_back(window->customBackground());
        }
    }
    return backgrounds;
}

// Sets a mark and closes nothing; giveBack acts on it later. Windows without a borrowed object can
// be marked too, with no effect.
void MarkCustomObjectsForDrop() {
    for (const QPointer<TFloatingWindowForm>& window : Windows()) {
        if (window && !window->closedByName()) {
            window->markDropObject();
        }
    }
}

// Walks a copy because each close erases from the shared list. A closing script can take other
// windows down with it, so every entry is tested when its turn comes.
void DestroyFloatingWindows() {
    const std::vector<QPointer<TFloatingWindowForm>> windows = Windows();
    for (const QPointer<TFloatingWindowForm>& window : windows) {
        if (window) {
            window->setClosedByName();
            window->close();
        }
    }
}

} // namespace quarvel::dialogs
