#pragma once
// `SizeWindow` geometry for window styles 0 to 3: where the main window and
// its page container go for a page of W x H. The main window applies the
// result; this only computes it.
//
//   style 0  framed window, client = page, centred in the work area
//   style 1  borderless, at (0, 0), client = the screen, page centred
//   style 2  shaped window (no frame bits), client = page, centred
//   style 3  borderless, client = the work area, page centred

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quarvel::pages {

struct WindowFrame {
    bool titleBar = true;
    bool systemMenu = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool sizeable = true;
    bool thinBorder = false;
};

// Frame bits: without 8 no system menu and no boxes; with 8 the minimise box
// only with 16 and the maximise box only with 32; without 1 no title bar;
// without 2 not sizeable (and, except in style 2, a thin border).
WindowFrame FrameFromBits(int windowProps, int windowStyle);

struct WindowLayout {
    QRect window;        // client area position and size, in screen terms
    QPoint container;    // page container's position in the client area
    QSize containerSize; // the page size
    bool scrollBars = false;
    bool borderless = false;
    bool useBackgroundColor = false; // BkndColor around the page
    WindowFrame frame;
};

// `keepPosition`: a publication switch asked to keep the window where it is
// (`currentPosition` then stays). `frame`: the title bar and border around
// the client area in styles 0 and 2, once the window manager has said how
// large they are: the whole window (frame included) is then what must fit
// in the work area and what is centred in it.
WindowLayout ComputeWindowLayout(int windowStyle, int windowProps, QSize page, QRect workArea,
                                 QSize screen, bool keepPosition = false,
                                 QPoint currentPosition = {}, QMargins frame = {});

} // namespace quarvel::pages
