#include "shell/foreign_window.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace quarvel::shell {
namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

} // namespace

std::optional<QSize> ForeignWindowSize(std::uint64_t id) {
    if (id == 0 || id > 0xFFFFFFFFULL) {
        return std::nullopt;
    }
    // A connection of its own: an id that is no window makes the server
    // answer with an error, which is caught here and not in Qt's handler.
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        return std::nullopt;
    }
    XErrorHandler previous = XSetErrorHandler(IgnoreError);
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display.get(), static_cast<Window>(id), &attributes);
    XSync(display.get(), False);
    XSetErrorHandler(previous);
    if (found == 0) {
        return std::nullopt;
    }
    return QSize(attributes.width, attributes.height);
}

std::uint64_t XScreenSaverWindow() {
    const char* text = std::getenv("XSCREENSAVER_WINDOW");
    if (text == nullptr || *text == '\0') {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0') {
        return 0;
    }
    return value;
}

} // namespace quarvel::shell
