#pragma once
// The display-mode request of a publication's archive directory: the screen
// is switched to the requested size and colour depth for the run (where the
// display allows it) and the mode in force before is restored at exit.
//
// The switching itself is a `DisplayBackend`; the shell supplies one for X11
// (RandR). Without a backend the request is only recorded.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarvel::container {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0; // Hz; 0 when unknown

    bool operator==(const DisplayMode&) const = default;
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual std::optional<DisplayMode> current() = 0;
    // The modes the display offers, in its own order.
    virtual std::vector<DisplayMode> modes() = 0;
    // Whether the display would accept the mode (a test change).
    virtual bool accepts(const DisplayMode& mode) = 0;
    virtual bool apply(const DisplayMode& mode) = 0;
};

// The first offered mode of that width and height whose colour depth is
// `bitsPerPixel`, or the depth 8, 16 ... bits lower; with `refreshRate` not 0
// the rate must match too.
std::optional<DisplayMode> FindDisplayMode(const std::vector<DisplayMode>& offered, int width,
                                           int height, int bitsPerPixel, int refreshRate = 0);

class DisplayModeSwitch {
public:
    DisplayModeSwitch() = default;
    explicit DisplayModeSwitch(std::unique_ptr<DisplayBackend> backend);

    void setBackend(std::unique_ptr<DisplayBackend> backend);

    // Switches to the mode; `hideDesktop` is called just before a switch that
    // will happen, when the blank screen was asked for. True if switched.
    bool change(int width, int height, int bitsPerPixel, int refreshRate = 0,
                const std::function<void()>& hideDesktop = {});
    // Puts back the mode recorded before the first change (no blank screen).
    void restore();

    bool changed() const { return changed_; }
    const std::optional<DisplayMode>& requested() const { return requested_; }
    const std::optional<DisplayMode>& original() const { return original_; }
    // Why the last request was not switched, for the one note on standard error.
    const std::string& reason() const { return reason_; }

private:
    std::unique_ptr<DisplayBackend> backend_;
    std::optional<DisplayMode> requested_;
    std::optional<DisplayMode> original_;
    bool changed_ = false;
    std::string reason_;
};

// The process-wide switch (restored by the archive's clean-up at exit).
DisplayModeSwitch& PublicationDisplayMode();

} // namespace quarvel::container
