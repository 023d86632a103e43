/*
 * Reads the X server's current state to tell whether Esc is down and the focus lies in the given
 * window. The key is tested first; only if it is down is the focus window fetched and its parents
 * climbed.
 */
#include "shell/engine_host_escape.h"

#include <QGuiApplication>
// Xlib's macros (KeyPress, None, ...) stay in this file.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace quarvel::shell {
namespace {

// True when `child` is `ancestor` or lies inside it.
bool WithinWindow(Display* display, Window child, Window ancestor) {
    for (int depth = 0; child != 0 && depth < 64; ++depth) {
        if (child == ancestor) {
            return true;
        }
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, child, &root, &parent, &children, &count) == 0) {
            return false;
        }
        // Only the parent is wanted, but Xlib allocates the child list too, so it is freed at each
        // level.
        if (children != nullptr) {
            XFree(children);
        }
        if (child == root) {
            return false;
        }
        child = parent;
    }
    return false;
}

} // namespace

bool EscapeKeyDownIn(std::uintptr_t window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) {
        return false;
    }
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    // The key map holds one bit per key code: code 9 would be bit 1 of byte 1. Code 0 means no key
    // is mapped to Esc.
    if (escape == 0 || (keys[escape / 8] & (1 << (escape % 8))) == 0) {
        return false;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return WithinWindow(display, focus, static_cast<Window>(window));
}

} // namespace quarvel::shell
