#pragma once
// Foreign windows hosted in a rectangle (X11). Another program or a
// plug-in places its window into the rectangle's own window (whose handle
// GetObjectHandle gives); the rectangle keeps it there while its page is
// shown and detaches it while it is not: on leaving the page every hosted
// window is told (OM_HOSTEDWINDOW, 1), hidden and made a top-level window,
// and once the page has been drawn again it is put back, shown and told
// (2). A resize of the rectangle is told too (4).
//
// The notice is an X client message of type "OM_HOSTEDWINDOW" (32-bit
// format: the rectangle's window, the code) sent to the hosted window.
// Handles come from outside: a window that no longer exists is skipped,
// and X errors are ignored. On other displays, and before anyone asked for
// the rectangle's window, there is nothing to host and nothing happens.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::objects {

// lParam codes of OM_HOSTEDWINDOW.
inline constexpr int kHostedDetached = 1;
inline constexpr int kHostedAttached = 2;
inline constexpr int kHostedResized = 4;

class WindowHost {
public:
    explicit WindowHost(QWidget& host) : host_(host) {}
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Once the rectangle has its own window: `changed` runs whenever a
    // window is put into it, created in it or goes away from it.
    void watchWindows(std::function<void()> changed);

    // Whether the rectangle has a window of its own that others can use.
    bool canHost() const { return ownWindow() != 0; }
    // The hosted windows in window order (bottom of the stack first).
    std::vector<std::uint32_t> windows() const;
    bool hostsWindows() const { return !windows().empty(); }

    // Leaving the page: each hosted window is told, hidden and detached.
    void detach();
    // The page is on the screen again: the detached windows (or, when none
    // were detached, the hosted ones) are put back, shown and told.
    void attach();
    // Tells every hosted window that the rectangle changed size.
    void resized();
    // Redraws the first hosted window and what it holds.
    void redrawFirst();
    // Gives the first hosted window the keyboard focus; false without one.
    bool focusFirst();

    // The handles (decimal) of the windows detached while the page is not
    // shown; nullopt while nothing is detached.
    const std::optional<std::vector<std::string>>& DetachedWindows() const { return detached_; }

private:
    // The rectangle's X window, 0 when it has none (not asked for, or not X11).
    std::uint32_t ownWindow() const;
    void tell(std::uint32_t window, int code) const;

    QWidget& host_;
    std::optional<std::vector<std::string>> detached_;
    std::uint32_t watched_ = 0;
};

} // namespace quarvel::objects
