/*
 * Finds, activates and types into windows of other programs over the X connection that Qt already
 * holds. The window search walks down from the root, comparing each window's process id and
 * visibility, and its result is the id that ActivateWindow() takes. Typing turns a key name or a
 * character into a keysym, then into a keycode of the current layout, and sends that as XTest
 * events wrapped in the modifiers.
 */
#include "shell/x11_programs.h"

#include <QGuiApplication>
#include <array>
#include <string_view>
#include <utility>
// Xlib's macros (KeyPress, None, ...) stay in this file.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quarvel::shell {
namespace {

// The connection belongs to Qt: callers must not close it, and they must handle null.
Display* QtDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

std::optional<long> WindowPid(Display* display, Window window) {
    // True asks for an existing atom only; if nobody has created it, no window can carry the
    // property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == 0) {
        return std::nullopt;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<long> pid;
    // Xlib hands over format 32 items as C longs, even where a long has 64 bits, hence the cast. A
    // missing property leaves count at 0 and gives no pid.
    if (count == 1 && format == 32) {
        pid = *reinterpret_cast<long*>(data);
    }
    XFree(data);
    return pid;
}

// IsViewable also requires every ancestor to be mapped, so a window inside a hidden frame doesn't
// count.
bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// The children of the root and, for a window manager's frames, their
// children: where a program's top-level window lives.
std::optional<Window> Search(Display* display, Window parent, pid_t pid, int depth) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // A window without a pid compares unequal. One that has the right pid but isn't viewable
        // is still searched below.
        if (WindowPid(display, children[i]) == pid && Viewable(display, children[i])) {
            found = children[i];
        } else if (depth > 0) {
            found = Search(display, children[i], pid, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

struct NamedKey {
    std::string_view name;
    KeySym sym;
};

// Several spellings may lead to one key. Names are compared exactly, so they have to arrive in
// upper case.
constexpr std::array kNamedKeys = {
    NamedKey{"BKSP", XK_BackSpace},
    NamedKey{"BS", XK_BackSpace},
    NamedKey{"BACKSPACE", XK_BackSpace},
    NamedKey{"BREAK", XK_Break},
    NamedKey{"CAPSLOCK", XK_Caps_Lock},
    NamedKey{"CLEAR", XK_Clear},
    NamedKey{"DEL", XK_Delete},
    NamedKey{"DELETE", XK_Delete},
    NamedKey{"DOWN", XK_Down},
    NamedKey{"UP", XK_Up},
    NamedKey{"LEFT", XK_Left},
    NamedKey{"RIGHT", XK_Right},
    NamedKey{"END", XK_End},
    NamedKey{"HOME", XK_Home},
    NamedKey{"PGDN", XK_Next},
    NamedKey{"PGUP", XK_Prior},
    NamedKey{"INS", XK_Insert},
    NamedKey{"ENTER", XK_Return},
    NamedKey{"ESC", XK_Escape},
    NamedKey{"ESCAPE", XK_Escape},
    NamedKey{"HELP", XK_Help},
    NamedKey{"NUMLOCK", XK_Num_Lock},
    NamedKey{"SCROLLLOCK", XK_Scroll_Lock},
    NamedKey{"PRTSC", XK_Print},
    NamedKey{"TAB", XK_Tab},
};

KeySym NamedKeySym(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (key.name == name) {
            return key.sym;
        }
    }
    // Keypad digits follow each other: N7 is XK_KP_0 + 7, which is XK_KP_7.
    if (name.size() == 2 && name[0] == 'N') {
        return XK_KP_0 + (name[1] - '0');
    }
    // Function keys count from 1, so F12 is XK_F1 + 11.
    if (name.size() >= 2 && name[0] == 'F') {
        return XK_F1 + (std::stoi(std::string(name.substr(1))) - 1);
    }
    return NoSymbol;
}

KeySym CharacterKeySym(char32_t ch) {
    if (ch == U'\r' || ch == U'\n') {
        return XK_Return;
    }
    if (ch == U'\t') {
        return XK_Tab;
    }
    if (ch == U'\b') {
        return XK_BackSpace;
    }
    // Printable Latin-1 characters have keysyms equal to their codes.
    if ((ch >= 0x20 && ch <= 0x7e) || (ch >= 0xa0 && ch <= 0xff)) {
        return static_cast<KeySym>(ch);
    }
    // Beyond Latin-1 the keysym is the code point plus 0x01000000: U+20AC becomes 0x010020AC.
    // Control characters not handled above give NoSymbol.
    return ch > 0xff ? static_cast<KeySym>(0x01000000 + ch) : NoSymbol;
}

void Tap(Display* display, KeyCode code, bool down) {
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
}

} // namespace

std::optional<std::uint64_t> MappedWindowOfProcess(pid_t pid) {
    Display* display = QtDisplay();
    if (display == nullptr) {
        return std::nullopt;
    }
    // Depth 2 reaches three levels: the root's children, their children and the level below those.
    const std::optional<Window> window = Search(display, DefaultRootWindow(display), pid, 2);
    return window ? std::optional<std::uint64_t>(*window) : std::nullopt;
}

void ActivateWindow(std::uint64_t id, bool minimize) {
    Display* display = QtDisplay();
    if (display == nullptr) {
        return;
    }
    const auto window = static_cast<Window>(id);
    if (minimize) {
        XIconifyWindow(display, window, DefaultScreen(display));
        XFlush(display);
        return;
    }
    // Mapping restores an iconified window. The message to the root then asks the window manager
    // to activate it, while XSetInputFocus() below sets the focus without relying on the manager's
    // answer.
    XMapRaised(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // a request from a pager-like tool
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
}

engine::TypeOutcome TypeKeyStroke(const engine::KeyStroke& key) {
    Display* display = QtDisplay();
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        return engine::TypeOutcome::NoKeyboard;
    }
    const KeySym sym = key.kind == engine::KeyStroke::Kind::Named ? NamedKeySym(key.name)
                                                                  : CharacterKeySym(key.character);
    // Keycode 0 means that the current layout has no key for the symbol; nothing has been pressed
    // by then.
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
        return engine::TypeOutcome::NoSuchKey;
    }
    // The layout may need Shift for the character (its second level).
    const bool layoutShift = key.kind == engine::KeyStroke::Kind::Character &&
                             XkbKeycodeToKeysym(display, code, 0, 0) != sym &&
                             XkbKeycodeToKeysym(display, code, 0, 1) == sym;
    // On a US layout the key for "A" gives "a" on its first level and "A" on its second, so Shift
    // is held even when the stroke doesn't ask for it.
    std::array<std::pair<bool, KeySym>, 3> modifiers = {
        std::pair{key.shift || layoutShift, static_cast<KeySym>(XK_Shift_L)},
        std::pair{key.control, static_cast<KeySym>(XK_Control_L)},
        std::pair{key.alt, static_cast<KeySym>(XK_Alt_L)},
    };
    for (const auto& [held, modifier] : modifiers) {
        if (held) {
            Tap(display, XKeysymToKeycode(display, modifier), true);
        }
    }
    // All repeats happen under a single hold of the modifiers. A count of zero or less taps the
    // key not at all, yet the outcome is still Typed.
    for (int i = 0; i < std::max(key.repeat, 0); ++i) {
        Tap(display, code, true);
        Tap(display, code, false);
    }
    for (const auto& [held, modifier] : modifiers) {
        if (held) {
            Tap(display, XKeysymToKeycode(display, modifier), false);
        }
    }
    // The server has processed every event when the caller gets the outcome.
    XSync(display, False);
    return engine::TypeOutcome::Typed;
}

} // namespace quarvel::shell
