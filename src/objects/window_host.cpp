/*
 * Looks after other programs' X windows inside a widget's own native window: it sends them client
 * messages, and moves them out and back as the widget's page goes and comes. Work on them starts
 * from ownWindow(), where 0 means there is nothing to host. detach() writes the handles to
 * detached_ and attach() uses up that list. Changes among the children come in through one shared
 * event filter, which finds the callback by the parent window's id.
 */
#include "objects/window_host.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <map>
#include <memory>
#include <xcb/xcb.h>

namespace quarvel::objects {
namespace {

// Null without a GUI application or when Qt doesn't run on X11. The connection is Qt's own, so it
// must not be closed here.
xcb_connection_t* Connection() {
    auto* app = qGuiApp;
    if (app == nullptr) {
        return nullptr;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// XCB allocates replies with malloc and leaves freeing them to the caller, hence std::free as the
// deleter. A null reply is fine: unique_ptr then never calls it.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Runs a request and drops its error, if any: hosted windows belong to
// other programs and may be gone at any moment.
void Checked(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    // Takes cookies of "_checked" requests only. The call waits for the server's answer, so the
    // request has been carried out on return; an unchecked error would turn up in Qt's event queue
    // instead.
    std::free(xcb_request_check(c, cookie));
}

xcb_atom_t HostedWindowAtom(xcb_connection_t* c) {
    // Kept after the first success, because asking takes a round trip to the server. A failed
    // reply leaves XCB_ATOM_NONE, so the next call asks again.
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE) {
        constexpr char kName[] = "OM_HOSTEDWINDOW";
        auto reply =
            Own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr));
        if (reply) {
            atom = reply->atom;
        }
    }
    return atom;
}

std::vector<std::uint32_t> Children(xcb_connection_t* c, std::uint32_t window) {
    std::vector<std::uint32_t> children;
    auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (tree) {
        // The list lies inside the reply, so it is copied out before the reply is freed. A window
        // that is gone gives an empty vector.
        const xcb_window_t* list = xcb_query_tree_children(tree.get());
        children.assign(list, list + xcb_query_tree_children_length(tree.get()));
    }
    return children;
}

std::uint32_t Root(xcb_connection_t* c, std::uint32_t window) {
    auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    return tree ? tree->root : 0;
}

// The window's position inside its parent; nullopt when it is gone.
std::optional<std::pair<int, int>> Position(xcb_connection_t* c, std::uint32_t window) {
    auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    return std::pair<int, int>{geometry->x, geometry->y};
}

void ClearWithChildren(xcb_connection_t* c, std::uint32_t window) {
    // A width and height of 0 reach to the window's far edges, and the 1 asks for Expose events,
    // which make the owning program repaint.
    Checked(c, xcb_clear_area_checked(c, 1, window, 0, 0, 0, 0));
    for (std::uint32_t child : Children(c, window)) {
        ClearWithChildren(c, child);
    }
}

// Tells each watched rectangle when its window gains or loses a child.
class ChildWindowWatcher : public QAbstractNativeEventFilter {
public:
    static ChildWindowWatcher& instance() {
        static ChildWindowWatcher watcher;
        return watcher;
    }
    // The application object must exist before the first instance() call.
    ChildWindowWatcher() { QCoreApplication::instance()->installNativeEventFilter(this); }
    // Keyed by the rectangle's X window. WindowHost removes its entry on destruction, so that no
    // callback outlives its host.
    std::map<std::uint32_t, std::function<void()>> watched;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        std::uint32_t parent = 0;
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        switch (event->response_type & ~0x80) {
        case XCB_CREATE_NOTIFY:
            parent = reinterpret_cast<const xcb_create_notify_event_t*>(event)->parent;
            break;
        case XCB_DESTROY_NOTIFY:
            // For a notice selected on the parent, `event` is that parent, while `window` is the
            // child that went.
            parent = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->event;
            break;
        case XCB_REPARENT_NOTIFY:
            // Here `parent` would be the new parent only; `event` also catches a window that
            // leaves the rectangle.
            parent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->event;
            break;
        default:
            return false;
        }
        if (auto found = watched.find(parent); found != watched.end() && found->second) {
            found->second();
        }
        return false; // Qt sees every event as before
    }
};

} // namespace

WindowHost::~WindowHost() {
    // The test also avoids creating the watcher just to erase nothing from it.
    if (watched_ != 0) {
        ChildWindowWatcher::instance().watched.erase(watched_);
    }
}

void WindowHost::watchWindows(std::function<void()> changed) {
    const std::uint32_t own = ownWindow();
    // A second call for the same window keeps the first callback and ignores the new one. If the
    // widget has got another X window since, the old entry is replaced below.
    if (own == 0 || own == watched_) {
        return;
    }
    xcb_connection_t* c = Connection();
    // Children appearing and going are reported to the window's own
    // clients only when asked for, on top of what Qt asked for.
    auto attributes =
        Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, own), nullptr));
    if (!attributes) {
        return;
    }
    // Setting the mask replaces this client's whole selection. Qt shares the connection, so
    // leaving out your_event_mask would cut Qt off from its own events.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Checked(c, xcb_change_window_attributes_checked(c, own, XCB_CW_EVENT_MASK, &mask));
    if (watched_ != 0) {
        ChildWindowWatcher::instance().watched.erase(watched_);
    }
    watched_ = own;
    ChildWindowWatcher::instance().watched[own] = std::move(changed);
}

std::uint32_t WindowHost::ownWindow() const {
    // Only a window someone asked for can hold foreign windows; asking here
    // would make one.
    if (!host_.testAttribute(Qt::WA_NativeWindow) || Connection() == nullptr) {
        return 0;
    }
    // internalWinId() returns the existing handle, whereas winId() would create one.
    return static_cast<std::uint32_t>(host_.internalWinId());
}

std::vector<std::uint32_t> WindowHost::windows() const {
    const std::uint32_t own = ownWindow();
    return own != 0 ? Children(Connection(), own) : std::vector<std::uint32_t>();
}

void WindowHost::tell(std::uint32_t window, int code) const {
    xcb_connection_t* c = Connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = HostedWindowAtom(c);
    message.data.data32[0] = ownWindow();
    message.data.data32[1] = static_cast<std::uint32_t>(code);
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events it selected.
    Checked(c, xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                      reinterpret_cast<const char*>(&message)));
}

void WindowHost::detach() {
    const std::uint32_t own = ownWindow();
    if (own == 0) {
        return;
    }
    xcb_connection_t* c = Connection();
    const std::uint32_t root = Root(c, own);
    for (std::uint32_t window : Children(c, own)) {
        // Made only for the first child found, so detached_ stays nullopt when nothing was hosted.
        if (!detached_) {
            detached_.emplace();
        }
        detached_->push_back(std::to_string(window));
        tell(window, kHostedDetached);
        // Hidden where it is, then a top-level window at the same numbers.
        Checked(c, xcb_unmap_window_checked(c, window));
        // Read while the window is still a child, so it is relative to the rectangle: a window at
        // 10,20 inside it goes to 10,20 on the root. attach() reads the position again and puts it
        // back at 10,20 unless it was moved meanwhile.
        const auto at = Position(c, window).value_or(std::pair<int, int>{0, 0});
        Checked(c, xcb_reparent_window_checked(c, window, root, static_cast<std::int16_t>(at.first),
                                               static_cast<std::int16_t>(at.second)));
    }
    xcb_flush(c);
}

void WindowHost::attach() {
    const std::uint32_t own = ownWindow();
    if (own == 0) {
        // Without a window of its own the rectangle has nowhere to put them back, so the list is
        // dropped.
        detached_.reset();
        return;
    }
    xcb_connection_t* c = Connection();
    if (detached_) {
        for (const std::string& handle : *detached_) {
            char* end = nullptr;
            const unsigned long window = std::strtoul(handle.c_str(), &end, 10);
            // Doubles as the test for whether the window still exists.
            const auto at = Position(c, static_cast<std::uint32_t>(window));
            // Text after the number marks a bad handle, and a window can't become its own child.
            if (!at || *end != '\0' || window == own) {
                continue; // gone meanwhile
            }
            Checked(c, xcb_reparent_window_checked(c, static_cast<std::uint32_t>(window), own,
                                                   static_cast<std::int16_t>(at->first),
                                                   static_cast<std::int16_t>(at->second)));
            Checked(c, xcb_map_window_checked(c, static_cast<std::uint32_t>(window)));
            tell(static_cast<std::uint32_t>(window), kHostedAttached);
        }
        // Used up, so another attach() without a detach() takes the branch below.
        detached_.reset();
    } else {
        // Nothing was detached, so the windows are still children and need only showing and
        // telling.
        for (std::uint32_t window : Children(c, own)) {
            Checked(c, xcb_map_window_checked(c, window));
            tell(window, kHostedAttached);
        }
    }
    xcb_flush(c);
}

void WindowHost::resized() {
    const std::vector<std::uint32_t> hosted = windows();
    for (std::uint32_t window : hosted) {
        tell(window, kHostedResized);
    }
    // A non-empty list also proves that Connection() is not null.
    if (!hosted.empty()) {
        xcb_flush(Connection());
    }
}

void WindowHost::redrawFirst() {
    const std::vector<std::uint32_t> hosted = windows();
    if (!hosted.empty()) {
        // The front is the lowest window in the stacking order.
        ClearWithChildren(Connection(), hosted.front());
        xcb_flush(Connection());
    }
}

bool WindowHost::focusFirst() {
    const std::vector<std::uint32_t> hosted = windows();
    if (hosted.empty()) {
        return false;
    }
    xcb_connection_t* c = Connection();
    Checked(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, hosted.front(),
                                           XCB_CURRENT_TIME));
    xcb_flush(c);
    // Says that there was a hosted window, not that the server granted it the focus.
    return true;
}

} // namespace quarvel::objects
