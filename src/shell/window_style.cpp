/*
 * Turns a publication's window style, property bits and z-order into a real window: Qt flags,
 * geometry, page placement and X11 frame hints. ApplyWindowStyle measures the screen, has
 * pages::ComputeWindowLayout decide the layout, then sets flags, colour, size limits, geometry and
 * scroll bars in that order. Once the window is visible, FitFrameIntoWorkArea measures the frame
 * really drawn and runs ApplyWindowStyle again with those margins. ApplyX11FrameHints works
 * separately, deriving the frame from the same property bits and writing it to the native window.
 */
#include "shell/window_style.h"

#include "shell/page_scroller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace quarvel::shell {
namespace {

// How long a shown window waits for the window manager to report its frame.
constexpr int kFrameWaitMs = 1000;
// No window manager draws a frame thicker than this, title bar included.
constexpr int kLargestFrame = 64;

} // namespace

Qt::WindowFlags WindowFlagsFor(const pages::WindowLayout& layout, int windowOrder) {
    Qt::WindowFlags flags = Qt::Window;
    const pages::WindowFrame& frame = layout.frame;
    if (layout.borderless || (!frame.titleBar && !frame.thinBorder && !frame.sizeable)) {
        // Without a title bar, thin border or sizing edge there is nothing to decorate, so box and
        // menu bits are ignored here.
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint switches off Qt's default decorations, so the window asks just for
        // those added below.
        flags |= Qt::CustomizeWindowHint;
        if (frame.titleBar) {
            flags |= Qt::WindowTitleHint;
        }
        if (frame.systemMenu) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if (frame.minimizeBox) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (frame.maximizeBox) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (windowOrder == 1) {
        flags |= Qt::WindowStaysOnTopHint;
    } else if (windowOrder == 2) {
        flags |= Qt::WindowStaysOnBottomHint;
    }
    return flags;
}

ScreenAreas CurrentScreenAreas(QSize fallback) {
    ScreenAreas areas{QRect(QPoint(0, 0), fallback), fallback};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        areas.screen = screen->geometry().size();
        // The work area, or the whole screen if it cannot be had.
        const QRect available = screen->availableGeometry();
        areas.workArea = available.isValid() ? available : screen->geometry();
    }
    return areas;
}

// Examples: style 0 with props 4 drags, with props 5 it does not, since bit 1 is set; style 2
// drags with either.
bool DragsByBackground(int style, int props) {
    const bool movable = (props & 4) != 0;
    return (style == 2 && movable) || (style == 0 && movable && (props & 1) == 0);
}

pages::WindowLayout ApplyWindowStyle(QWidget& window, QWidget& container,
                                     const WindowStyleRequest& request, PageScroller* scroller) {
    // An empty page counts as 1x1, so the layout never gets a zero or negative size.
    const QSize page(std::max(1, request.page.width()), std::max(1, request.page.height()));
    const ScreenAreas areas = CurrentScreenAreas(page);
    const pages::WindowLayout layout = pages::ComputeWindowLayout(
        request.windowStyle, request.windowProps & 63, page, areas.workArea, areas.screen,
        request.keepPosition, window.pos(), request.frame);

    const Qt::WindowFlags flags = WindowFlagsFor(layout, request.windowOrder);
    // setWindowFlags hides a visible window even when nothing changes, and FitFrameIntoWorkArea
    // calls this on a shown one, hence the comparison.
    if (window.windowFlags() != flags) {
        window.setWindowFlags(flags);
    }
    if (layout.useBackgroundColor) {
        QPalette around = window.palette();
        around.setColor(QPalette::Window, request.background);
        window.setPalette(around);
        window.setAutoFillBackground(true);
    }
    // A frame that is not sizeable keeps the client size; otherwise the
    // window can be sized down to nothing.
    window.setMinimumSize(0, 0);
    // Both limits are lifted before setGeometry; a fixed size left by an earlier call would
    // otherwise clamp the new one.
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setGeometry(layout.window);
    if (!layout.frame.sizeable) {
        window.setFixedSize(layout.window.size());
    }
    container.setGeometry(QRect(layout.container, layout.containerSize));
    // Reuse relies on the scroller being a direct child of the window; deeper descendants are not
    // searched.
    if (scroller == nullptr) {
        for (QObject* child : window.children()) {
            if (auto* own = dynamic_cast<PageScroller*>(child)) {
                scroller = own;
                break;
            }
        }
    }
    if (scroller == nullptr) {
        scroller = new PageScroller(&window, &container);
    }
    { scroller->setup(layout.container, request.windowStyle != 2); }
    if (request.windowOrder == 1) {
        window.raise();
    }
    return layout;
}

// The request is taken by value, so the margins and position flag changed below do not reach the
// caller.
void FitFrameIntoWorkArea(QWidget& window, QWidget& container, WindowStyleRequest request) {
    if (request.windowStyle == 1 || request.windowStyle == 3 || !window.isVisible()) {
        return;
    }
    const ScreenAreas areas = CurrentScreenAreas(request.page);
    // A page that fits leaves the window as it is; one that does not fit is
    // fitted once the frame is known (the window manager reports it shortly
    // after the window is mapped).
    if (request.page.width() + kLargestFrame < areas.workArea.width() &&
        request.page.height() + kLargestFrame < areas.workArea.height()) {
        return;
    }
    QElapsedTimer waited;
    waited.start();
    // Equal rectangles mean that no frame has been reported yet. Paint, timer and input handlers
    // can run inside this wait, and a window that gets no frame waits the full kFrameWaitMs.
    while (window.frameGeometry() == window.geometry() && waited.elapsed() < kFrameWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    // Both rectangles use the same inclusive right and bottom edges, so the differences are exact:
    // outer left 100, top 50 and inner left 104, top 80 give margins 4 and 30.
    request.frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (request.frame.isNull()) {
        return;
    }
    // The window must be free to move here, even in a publication switch, or it could not be
    // brought back into the work area.
    request.keepPosition = false;
    ApplyWindowStyle(window, container, request);
}

void ApplyX11FrameHints(QWidget& window, int style, int props) {
    props &= 63;
    pages::WindowLayout layout;
    layout.borderless = style == 1 || style == 3;
    // Style 2 gets no frame bits, whatever its props say; its move bit is still honoured further
    // down.
    layout.frame = pages::FrameFromBits(style == 2 ? 0 : props, style);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return;
    }
    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    enum : unsigned long {
        HintsFunctions = 1,
        HintsDecorations = 2,
        // Value 1 is absent from both groups because Motif reads it as "all", which turns the
        // other bits into exclusions.
        FuncResize = 2,
        FuncMove = 4,
        FuncMinimize = 8,
        FuncMaximize = 16,
        FuncClose = 32,
        DecorBorder = 2,
        DecorResizeHandle = 4,
        DecorTitle = 8,
        DecorMenu = 16,
        DecorMinimize = 32,
        DecorMaximize = 64,
    };
    const pages::WindowFrame& frame = layout.frame;
    // Closing stays allowed for borderless windows too; they end with functions 32 and decorations
    // 0.
    unsigned long functions = FuncClose;
    unsigned long decorations = 0;
    if (!layout.borderless) {
        if (frame.titleBar || frame.thinBorder || frame.sizeable) {
            decorations |= DecorBorder;
        }
        if (frame.titleBar) {
            decorations |= DecorTitle;
        }
        if (frame.systemMenu && frame.titleBar) {
            decorations |= DecorMenu;
        }
        if (frame.sizeable) {
            decorations |= DecorResizeHandle;
            functions |= FuncResize;
        }
        if (frame.minimizeBox) {
            decorations |= DecorMinimize;
            functions |= FuncMinimize;
        }
        if (frame.maximizeBox) {
            decorations |= DecorMaximize;
            functions |= FuncMaximize;
        }
        // Read from props, as the frame has no move field. A fixed-size window with title bar,
        // system menu, minimize box and this bit gets decorations 2+8+16+32 = 58 and functions
        // 32+8+4 = 44.
        if ((props & 4) != 0) {
            functions |= FuncMove;
        }
    }
    // Xlib expects format 32 data as an array of long, even where long has 64 bits, so a fixed
    // 32-bit type would be misread.
    long hints[5] = {static_cast<long>(HintsFunctions | HintsDecorations),
                     static_cast<long>(functions), static_cast<long>(decorations), 0, 0};
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, static_cast<Window>(window.winId()), atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    // Sends the buffered request now instead of leaving it until the next X11 traffic.
    XFlush(display);
}

} // namespace quarvel::shell
