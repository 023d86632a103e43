/*
 * Sends the press and the release over Qt's own X connection, with the caller's callback in
 * between, after checking that the platform is xcb and the server has XTest.
 */
#include "shell/x11_click.h"

#include <QGuiApplication>
// Xlib's macros (None, Bool, ...) stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace quarvel::shell {

bool ClickWithServer(void (*pressed)(std::chrono::milliseconds), std::chrono::milliseconds hold) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        return false;
    }
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    // Unsynced, the press could wait in Xlib's buffer until the hold is over.
    XSync(display, False);
    pressed(hold);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

} // namespace quarvel::shell
