/*
 * Picks a mode from those a backend offers, applies it, and later puts the earlier one back.
 * change() records the mode in force until a switch succeeds; further changes keep that record, so
 * restore() goes back to the starting mode and not to one in between. Each failed change() leaves
 * its cause in reason_.
 */
#include "container/display_mode.h"

namespace quarvel::container {

std::optional<DisplayMode> FindDisplayMode(const std::vector<DisplayMode>& offered, int width,
                                           int height, int bitsPerPixel, int refreshRate) {
    // Depth is the outer loop, so a mode of the requested depth wins over a shallower one listed
    // before it. A request for 32 bits tries 32, 24, 16 and 8; a request for 0 finds nothing.
    for (int bits = bitsPerPixel; bits > 0; bits -= 8) {
        for (const DisplayMode& mode : offered) {
            if (mode.width == width && mode.height == height && mode.bitsPerPixel == bits &&
                (refreshRate == 0 || mode.refreshRate == refreshRate)) {
                return mode;
            }
        }
    }
    return std::nullopt;
}

DisplayModeSwitch::DisplayModeSwitch(std::unique_ptr<DisplayBackend> backend)
    : backend_(std::move(backend)) {}

void DisplayModeSwitch::setBackend(std::unique_ptr<DisplayBackend> backend) {
    backend_ = std::move(backend);
}

bool DisplayModeSwitch::change(int width, int height, int bitsPerPixel, int refreshRate,
                               const std::function<void()>& hideDesktop) {
    requested_ = DisplayMode{width, height, bitsPerPixel, refreshRate};
    reason_.clear();
    if (!backend_) {
        reason_ = "the display cannot switch modes";
        return false;
    }
    // After a successful switch the current mode is one that was set here, so recording it again
    // would lose the mode to restore.
    if (!changed_) {
        original_ = backend_->current();
        if (!original_) {
            reason_ = "the current display mode is unknown";
            return false;
        }
    }
    const auto mode = FindDisplayMode(backend_->modes(), width, height, bitsPerPixel, refreshRate);
    if (!mode) {
        reason_ = "the display offers no such mode";
        return false;
    }
    if (!backend_->accepts(*mode)) {
        reason_ = "the display refuses the mode";
        return false;
    }
    // Comes after the checks, so a request turned down by them does not blank the screen.
    if (hideDesktop) {
        hideDesktop();
    }
    if (!backend_->apply(*mode)) {
        reason_ = "switching the display failed";
        return false;
    }
    changed_ = true;
    return true;
}

void DisplayModeSwitch::restore() {
    if (!changed_ || !backend_ || !original_) {
        return;
    }
    const DisplayMode& old = *original_;
    if (auto mode = FindDisplayMode(backend_->modes(), old.width, old.height, old.bitsPerPixel,
                                    old.refreshRate)) {
        backend_->apply(*mode);
    }
    // Cleared whether or not a matching mode was found and applied, so a second restore() does
    // nothing and the next change() records the current mode afresh.
    changed_ = false;
}

DisplayModeSwitch& PublicationDisplayMode() {
    static DisplayModeSwitch displayMode;
    return displayMode;
}

} // namespace quarvel::container
