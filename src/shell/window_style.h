#pragma once
// Applying a window style to the main window: the frame bits as Qt window
// flags (and, under X11, as the window-manager hints that Qt's flags cannot
// say: a thin border without a title bar, a window that may not be moved),
// the z-order, the colour around the page, the window's geometry and the
// page container's place with scroll bars when the page is larger.
//
// The geometry itself comes from pages::ComputeWindowLayout.

#include "pages/window_layout.h"

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

namespace quarvel::shell {

class PageScroller;

struct WindowStyleRequest {
    int windowStyle = 0;
    int windowProps = 31;
    int windowOrder = 0; // 0 normal, 1 on top, 2 at the bottom
    QColor background;   // BkndColor, for styles 1 and 3
    QSize page;
    bool keepPosition = false; // a publication switch keeps the window where it is
    // The title bar and border the window manager gave the window, once it
    // is shown (zero before: the window then fits by its client area).
    QMargins frame;
};

// The flags for a computed layout.
Qt::WindowFlags WindowFlagsFor(const pages::WindowLayout& layout, int windowOrder);

// The system's work area and screen size (the page's size when there is no
// screen).
struct ScreenAreas {
    QRect workArea;
    QSize screen;
};
ScreenAreas CurrentScreenAreas(QSize fallback);

// Computes the layout and applies it: flags, colour, geometry (fixed when
// the frame is not sizeable), the container's place and the scroll bars.
// The scroll bars are `scroller`'s, or those of the window's own scroller
// (made on first use). Returns the layout applied.
pages::WindowLayout ApplyWindowStyle(QWidget& window, QWidget& container,
                                     const WindowStyleRequest& request,
                                     PageScroller* scroller = nullptr);

// After the window is first shown: when the page does not fit in the work
// area with the frame the window manager drew, the window (frame included)
// is fitted into the work area again. Waits briefly for the frame's size.
void FitFrameIntoWorkArea(QWidget& window, QWidget& container, WindowStyleRequest request);

// Under X11 the window's frame hints (_MOTIF_WM_HINTS) are written to say
// exactly which decorations and functions the frame bits allow. Needs the
// native window; does nothing on other displays.
void ApplyX11FrameHints(QWidget& window, int windowStyle, int windowProps);

// The drag-by-background rule: style 2 with bit 4, or style 0 with bit 4 and
// without bit 1.
bool DragsByBackground(int windowStyle, int windowProps);

} // namespace quarvel::shell
