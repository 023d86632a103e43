#include "pages/window_layout.h"

#include <algorithm>

namespace quarvel::pages {

WindowFrame FrameFromBits(int props, int style) {
    WindowFrame f;
    if ((props & 8) != 0) {
        f.minimizeBox = (props & 16) != 0;
        f.maximizeBox = (props & 32) != 0;
    } else {
        f.systemMenu = false;
        f.minimizeBox = false;
        f.maximizeBox = false;
    }
    if ((props & 1) == 0) {
        f.titleBar = false;
    }
    if ((props & 2) == 0) {
        f.sizeable = false;
        f.thinBorder = style != 2;
    }
    return f;
}

namespace {

// Centres a page of `page` in `outer` pixels, or 0 when it does not fit.
int Centre(int outer, int page) {
    return page < outer ? outer / 2 - page / 2 : 0;
}

} // namespace

WindowLayout ComputeWindowLayout(int style, int props, QSize page, QRect workArea, QSize screen,
                                 bool keepPosition, QPoint currentPosition, QMargins frame) {
    WindowLayout layout;
    layout.containerSize = page;
    if (style == 1 || style == 3) {
        layout.borderless = true;
        layout.useBackgroundColor = true;
        layout.frame = WindowFrame{false, false, false, false, false, false};
        layout.window = style == 3 ? workArea : QRect(QPoint(0, 0), screen);
        layout.container = {Centre(layout.window.width(), page.width()),
                            Centre(layout.window.height(), page.height())};
        layout.scrollBars =
            page.width() > layout.window.width() || page.height() > layout.window.height();
        return layout;
    }
    // Styles 0 and 2 (and anything else, which behaves as 0).
    layout.frame = FrameFromBits(style == 2 ? 0 : props, style);
    layout.container = {0, 0};
    // A window larger than the work area shrinks to it, frame included;
    // the client is what is left inside the frame.
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    QSize client = page;
    client.setWidth(std::max(1, std::min(client.width(), workArea.width() - frameWidth)));
    client.setHeight(std::max(1, std::min(client.height(), workArea.height() - frameHeight)));
    // Centred by the window's size in the work area's size (from the
    // screen's corner, not the work area's); the client sits inside the
    // frame's top-left corner.
    QPoint at =
        keepPosition
            ? currentPosition
            : QPoint(workArea.width() / 2 - (client.width() + frameWidth) / 2 + frame.left(),
                     workArea.height() / 2 - (client.height() + frameHeight) / 2 + frame.top());
    layout.window = QRect(at, client);
    layout.scrollBars =
        style != 2 && (client.width() < page.width() || client.height() < page.height());
    return layout;
}

} // namespace quarvel::pages
