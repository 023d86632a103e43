/*
 * Drives Qt's override cursor and ties it to an object's lifetime.
 */
#include "platform/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace quarvel::platform {

void ShowWaitCursor(bool shown) {
    // Also null when the application is a plain QCoreApplication.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    if (shown) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        // Qt stacks override cursors, so a restore must pair with one earlier set; `shown_` keeps
        // that pairing.
        QGuiApplication::restoreOverrideCursor();
    }
}

WaitCursor::WaitCursor(When when, Toggle toggle) : toggle_(std::move(toggle)) {
    if (when == When::Now) {
        show();
    }
}

WaitCursor::~WaitCursor() {
    if (shown_ && toggle_) {
        toggle_(false);
    }
}

void WaitCursor::show() {
    if (!shown_ && toggle_) {
        toggle_(true);
    }
    shown_ = true;
}

} // namespace quarvel::platform
