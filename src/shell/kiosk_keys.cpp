/*
 * Holds desktop keys through passive grabs on the X root window. KioskKeys decides which keys to
 * take and remembers that in two flags, while X11Grabs owns the connection, the list of grabs and
 * the notifier that empties the event queue. The connection is opened by the first apply() that
 * needs it and stays open across release(), so the keys can be taken again later. Grab errors come
 * back through a file-level flag, because an Xlib error handler has no user data argument.
 */
#include "shell/kiosk_keys.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <cstdio>
#include <vector>

namespace quarvel::shell {
namespace {

// The lock modifiers (Caps Lock, Num Lock) must not defeat a grab: each
// combination is grabbed with and without them.
constexpr unsigned kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

bool grabFailed = false;

// BadAccess is the server's answer when another client holds the same combination. Other errors
// are swallowed without setting the flag; returning at all keeps Xlib's default handler from
// ending the process.
int NoteGrabError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) {
        grabFailed = true;
    }
    return 0;
}

void NoteOnce(bool& noted, const char* text) {
    if (!noted) {
        noted = true;
        std::fprintf(stderr, "quarvel: %s\n", text);
    }
}

} // namespace

// Owns one X connection and the grabs made over it. After construction `display` may be null, and
// callers must test it before grab().
struct KioskKeys::X11Grabs {
    struct Grab {
        int keycode;
        unsigned modifiers;
    };

    Display* display = nullptr;
    std::unique_ptr<QSocketNotifier> reader;
    std::vector<Grab> held;

    X11Grabs() {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        // The grabbed keys arrive here; nobody wants them.
        reader =
            std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        // Qt's event loop calls drain() when the socket has data, so the thread that builds this
        // object must run an event loop.
        QObject::connect(reader.get(), &QSocketNotifier::activated, [this] { drain(); });
    }

    // The order matters: ungrabbing needs the open display, and the notifier must go before
    // XCloseDisplay closes the descriptor it watches.
    ~X11Grabs() {
        ungrabAll();
        reader.reset();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }

    void drain() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    // Grabs `keysym` under each modifier set (and its lock variants);
    // false when any of them is held by another client.
    bool grab(KeySym keysym, const std::vector<unsigned>& modifierSets) {
        // Zero means no key on the current keyboard produces the keysym; nothing has been grabbed
        // at that point.
        const int keycode = XKeysymToKeycode(display, keysym);
        if (keycode == 0) {
            return false;
        }
        const Window root = DefaultRootWindow(display);
        // The flag is shared by all calls, so a failure from an earlier grab must be cleared
        // first.
        grabFailed = false;
        XErrorHandler previous = XSetErrorHandler(NoteGrabError);
        std::vector<Grab> mine;
        for (unsigned modifiers : modifierSets) {
            for (unsigned lock : kLockVariants) {
                XGrabKey(display, keycode, modifiers | lock, root, False, GrabModeAsync,
                         GrabModeAsync);
                mine.push_back({keycode, modifiers | lock});
            }
        }
        // XGrabKey only queues a request. The round trip brings its errors in while NoteGrabError
        // is still installed; restoring the handler earlier would send them to the previous one.
        XSync(display, False);
        XSetErrorHandler(previous);
        held.insert(held.end(), mine.begin(), mine.end());
        return !grabFailed;
    }

    void ungrabAll() {
        if (display == nullptr || held.empty()) {
            return;
        }
        const Window root = DefaultRootWindow(display);
        // The same keycode and modifiers must be passed as when grabbing, which is why each lock
        // variant has its own entry.
        for (const Grab& grab : held) {
            XUngrabKey(display, grab.keycode, grab.modifiers, root);
        }
        held.clear();
        XSync(display, False);
    }
};

KioskKeys::KioskKeys(QObject* parent) : QObject(parent) {}

KioskKeys::~KioskKeys() {
    release();
}

// Can be called again: a key whose flag is set is not grabbed twice, and passing false does not
// give a key back; only release() does that.
void KioskKeys::apply(bool noTaskSwitch, bool noPrintScreen) {
    if (!noTaskSwitch && !noPrintScreen) {
        return;
    }
    static bool notedDisplay = false;
    static bool notedHeld = false;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        NoteOnce(notedDisplay, "the task-switch and print-screen keys can only be held under X11");
        return;
    }
    if (!x11_) {
        x11_ = std::make_unique<X11Grabs>();
    }
    if (x11_->display == nullptr) {
        NoteOnce(notedDisplay,
                 "the task-switch and print-screen keys cannot be held: no X display");
        return;
    }
    bool allHeld = true;
    if (noTaskSwitch && !taskSwitch_) {
        // grab() stands on the left of && so that it runs whatever allHeld says.
        allHeld = x11_->grab(XK_Tab, {Mod1Mask}) && allHeld;
        taskSwitch_ = true;
    }
    if (noPrintScreen && !printScreen_) {
        std::vector<unsigned> all;
        // Each of the four bits stands for one modifier: bits = 5 gives Alt + Shift, 0 the bare
        // key. With the four lock variants this makes 64 grabs.
        for (unsigned bits = 0; bits < 16; ++bits) {
            all.push_back(((bits & 1) ? Mod1Mask : 0) | ((bits & 2) ? ControlMask : 0) |
                          ((bits & 4) ? ShiftMask : 0) | ((bits & 8) ? Mod4Mask : 0));
        }
        allHeld = x11_->grab(XK_Print, all) && allHeld;
        printScreen_ = true;
    }
    if (!allHeld) {
        NoteOnce(notedHeld, "some task-switch or print-screen keys are held by another program");
    }
}

void KioskKeys::release() {
    if (x11_) {
        x11_->ungrabAll();
    }
    taskSwitch_ = false;
    printScreen_ = false;
}

int KioskKeys::grabbedCombinations() const {
    return x11_ ? static_cast<int>(x11_->held.size()) : 0;
}

} // namespace quarvel::shell
