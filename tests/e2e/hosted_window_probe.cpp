// A foreign X client for the window-host test: puts a small window of its
// own into the window whose id it is given (as a plug-in or another
// program does with a rectangle's handle), says so, and prints every
// OM_HOSTEDWINDOW notice it receives until its window is destroyed.
//
//   hosted_window_probe HOST_WINDOW READY_FILE
//
// Prints "window ID" once its window is mapped in the host (and creates
// READY_FILE), then "message CODE from host" (or "from other") per notice.
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hosted_window_probe HOST_WINDOW READY_FILE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "hosted_window_probe: no display\n");
        return 1;
    }
    alarm(60); // never outlive a broken test
    const Window host = std::strtoul(argv[1], nullptr, 10);
    const Window own = XCreateSimpleWindow(display, host, 5, 5, 40, 30, 0, 0, 0xFF0000);
    XSelectInput(display, own, StructureNotifyMask);
    XMapWindow(display, own);
    XSync(display, False);
    const Atom notice = XInternAtom(display, "OM_HOSTEDWINDOW", False);
    std::printf("window %lu\n", own);
    std::fflush(stdout);
    if (FILE* ready = std::fopen(argv[2], "w")) {
        std::fclose(ready);
    }
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == notice) {
            const bool fromHost = static_cast<Window>(event.xclient.data.l[0]) == host;
            std::printf("message %ld from %s\n", event.xclient.data.l[1],
                        fromHost ? "host" : "other");
            std::fflush(stdout);
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == own) {
            return 0;
        }
    }
}
