#include "shell/screen_saver_input.h"

#include <QEvent>
#include <QMouseEvent>

namespace quarvel::shell {

bool MouseExitSquare::moveEnds(QPoint global) {
    if (set_) {
        return !square_.contains(global);
    }
    // QRect(x, y, 2, 2) holds x - 1 and x, y - 1 and y.
    square_ = QRect(global.x() - 1, global.y() - 1, 2, 2);
    set_ = true;
    return false;
}

bool ScreenSaverInput::eventFilter(QObject* watched, QEvent* event) {
    // Input reaches the native window first, every move included (widgets
    // see moves only when they track the mouse): it is judged there once.
    // While the end is asked for (an exit password dialog), input is the
    // dialog's.
    if (ended_ || !watched->isWindowType()) {
        return QObject::eventFilter(watched, event);
    }
    bool ends = false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        ends = true;
        break;
    case QEvent::MouseMove:
        ends = square_.moveEnds(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        break;
    default:
        break;
    }
    if (!ends) {
        return QObject::eventFilter(watched, event);
    }
    ended_ = true;
    end_();
    ended_ = false;
    return true;
}

} // namespace quarvel::shell
