// Tells whether another X client holds a key: tries to grab KEYSYM with the
// modifier mask MODS on the root window and releases it again.
//
//   x11_grab_probe KEYSYM-NAME MODS     exit 0 free, 1 held by another client, 2 error

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace {
bool held = false;
int OnError(Display*, XErrorEvent* error) {
    held = held || error->error_code == BadAccess;
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: x11_grab_probe KEYSYM-NAME MODS\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 2;
    }
    const KeySym keysym = XStringToKeysym(argv[1]);
    const int keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        return 2;
    }
    const auto modifiers = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 0));
    XSetErrorHandler(OnError);
    const Window root = DefaultRootWindow(display);
    XGrabKey(display, keycode, modifiers, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    if (!held) {
        XUngrabKey(display, keycode, modifiers, root);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return held ? 1 : 0;
}
