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
                                 bool keepPosition, QPoint currentPosition) {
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
    QSize client = page;
    client.setWidth(std::min(client.width(), workArea.width()));
    client.setHeight(std::min(client.height(), workArea.height()));
    QPoint at = keepPosition ? currentPosition
                             : QPoint(workArea.width() / 2 - client.width() / 2,
                                      workArea.height() / 2 - client.height() / 2);
    layout.window = QRect(at, client);
    layout.scrollBars =
        style != 2 && (client.width() < page.width() || client.height() < page.height());
    return layout;
}

} // namespace quarvel::pages
