/*
 * Runs a popup as a blocking call with an event loop of its own. Popup places and shows the
 * window, installs the object as an event filter on the whole application and handles events until
 * `result_` is set. The filter, the display timer and two application signals all end it through
 * endPopup, while other keys and outside mouse moves go to the subclass's virtual methods. A
 * display time of -1, or a headless popup without a positive display time, returns before the loop
 * starts.
 */
#include "dialogs/popup_palette.h"

#include "dialogs/headless_dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>
#include <cstdio>

namespace quarvel::dialogs {

TPopUpPalette::TPopUpPalette(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(25, 25);
    displayTimer_.setSingleShot(true);
    QObject::connect(&displayTimer_, &QTimer::timeout, this,
                     [this] { endPopup(PopupResult::Cancel); });
}

// The popup can be destroyed while Popup is still on the stack. Popup then leaves without touching
// any member, so the filter has to be removed here.
TPopUpPalette::~TPopUpPalette() {
    if (running_) {
        qApp->removeEventFilter(this);
    }
}

QRect TPopUpPalette::WorkArea(const QWidget* owner) {
    QScreen* screen = owner != nullptr ? owner->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The first result wins: a timeout after Enter does not turn Ok into Cancel. This only records the
// result; the loop in Popup sees it once the current event has been handled.
void TPopUpPalette::endPopup(PopupResult result) {
    if (!result_) {
        result_ = result;
    }
}

PopupResult TPopUpPalette::Popup(QPoint at) {
    const QRect screen = WorkArea(parentWidget());
    QPoint place = at;
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide starting at 0,
    // a popup 200 wide asked for at 1800 moves to 1720.
    if (place.x() + width() > screen.right() + 1) {
        place.setX(screen.right() + 1 - width());
    }
    if (place.y() + height() > screen.bottom() + 1) {
        place.setY(screen.bottom() + 1 - height());
    }
    move(place);
    const bool headless = HeadlessDialogs();
    if (headless) {
        if (const QString line = headlessLine(); !line.isEmpty()) {
            PrintHeadlessLine(line);
        }
    }
    show();
    if (!headless) {
        raise();
    }
    if (displayTime_ == -1) {
        // Gives the window a chance to paint before it is hidden again.
        QCoreApplication::processEvents();
        hide();
        return PopupResult::Ok;
    }
    if (headless && displayTime_ <= 0) {
        // Nobody clicks headless: the next answer dismisses the popup.
        const std::optional<std::string> answer = TakeAnswer();
        // Set before the subclass sees the answer, so an endPopup call from there changes nothing.
        // A headless popup with a positive display time skips this branch and waits for its timer.
        result_ = PopupResult::Ok;
        takeHeadlessAnswer(answer);
        hide();
        return *result_;
    }
    // A result left from an earlier run, or set before this one, would end the loop at once.
    // `running_` must be true for the filter to act.
    result_.reset();
    running_ = true;
    qApp->installEventFilter(this);
    if (displayTime_ > 0) {
        displayTimer_.start(displayTime_);
    }
    QPointer<TPopUpPalette> self(this);
    const auto state = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                        [this](Qt::ApplicationState now) {
                                            if (now == Qt::ApplicationInactive) {
                                                endPopup(PopupResult::Cancel);
                                            }
                                        });
    const auto quitting = QObject::connect(qApp, &QCoreApplication::aboutToQuit, this,
                                           [this] { endPopup(PopupResult::Cancel); });
    QEventLoop loop;
    while (self && !result_) {
        // A popup hidden by other code would otherwise wait for a dismissal that may not come.
        if (!isVisible()) {
            result_ = PopupResult::Cancel;
            break;
        }
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    }
    // The object is gone, so no member may be used. Its connections went with it, as it was their
    // receiver.
    if (!self) {
        return PopupResult::Cancel;
    }
    QObject::disconnect(state);
    QObject::disconnect(quitting);
    displayTimer_.stop();
    qApp->removeEventFilter(this);
    running_ = false;
    hide();
    return result_.value_or(PopupResult::Cancel);
}

// The popup's own surface does not count as inside, only its child widgets do. A press that
// reaches the popup itself therefore cancels it, while a press on a menu's list goes through.
bool TPopUpPalette::insidePopup(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget != this && isAncestorOf(widget);
}

bool TPopUpPalette::eventFilter(QObject* watched, QEvent* event) {
    if (!running_ || !watched->isWidgetType() || insidePopup(watched)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        mouseMovedOutside();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        endPopup(PopupResult::Cancel);
        return true;
    // Swallowed like the press, so that widgets behind do not get a release without its press.
    case QEvent::MouseButtonRelease:
        return true;
    case QEvent::KeyPress: {
        auto& key = static_cast<QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Escape) {
            endPopup(PopupResult::Cancel);
        } else if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
            endPopup(PopupResult::Ok);
        } else if (key.key() == Qt::Key_Pause) {
            return false;
        } else {
            popupKey(key);
        }
        return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

QString FlatText(const QString& text) {
    QString flat = text;
    // The pair goes first; otherwise "\r\n" would become two breaks instead of one.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    flat.replace(u'\r', QStringLiteral("\\n"));
    flat.replace(u'\n', QStringLiteral("\\n"));
    return flat;
}

void PrintHeadlessLine(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    // Flushed so that a program reading the output gets the line before the popup waits.
    std::fflush(stdout);
}

} // namespace quarvel::dialogs
