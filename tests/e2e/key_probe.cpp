// A foreign X client for the SendKeys case: one mapped window that carries
// its _NET_WM_PID, takes the keyboard focus and writes every key it
// receives to the file named by its argument, one line each: the typed
// character, or the key's name, with "C-" in front when Ctrl was held.
// It prints "ready" once its window is mapped and ends on Escape (or after
// 30 seconds).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cstdio>
#include <ctime>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: key_probe OUTPUT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        return 1;
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0xffffff);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    const std::time_t end = std::time(nullptr) + 30;
    bool running = true;
    while (running && std::time(nullptr) < end) {
        if (XPending(display) == 0) {
            usleep(10000);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            std::printf("ready\n");
            std::fflush(stdout);
        } else if (event.type == KeyPress) {
            char text[8] = {};
            KeySym sym = NoSymbol;
            const int length = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
            if (IsModifierKey(sym)) {
                continue;
            }
            const bool control = (event.xkey.state & ControlMask) != 0;
            if (control) {
                const char* name = XKeysymToString(XLookupKeysym(&event.xkey, 0));
                std::fprintf(out, "C-%s\n", name != nullptr ? name : "?");
            } else if (length == 1 && text[0] >= ' ' && text[0] < 127) {
                std::fprintf(out, "%c\n", text[0]);
            } else {
                const char* name = XKeysymToString(sym);
                std::fprintf(out, "%s\n", name != nullptr ? name : "?");
            }
            std::fflush(out);
            running = sym != XK_Escape;
        }
    }
    std::fclose(out);
    XCloseDisplay(display);
    return 0;
}
