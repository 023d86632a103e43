/*
 * Answers mode queries and changes the mode of the default screen's root window over an X
 * connection of its own. The methods fetch the screen configuration afresh when they need it and
 * free it before returning; the size and rate arrays belong to it, so values are copied out first.
 * A requested mode goes through sizeIndex(), which turns it into the index that RandR expects.
 */
#include "shell/x11_display_backend.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <cstdlib>

namespace quarvel::shell {
namespace {

using container::DisplayMode;

class X11DisplayBackend : public container::DisplayBackend {
public:
    // Takes ownership of the connection, which must be open and have RandR; the destructor closes
    // it.
    explicit X11DisplayBackend(Display* display) : display_(display) {
        root_ = DefaultRootWindow(display_);
        depth_ = DefaultDepth(display_, DefaultScreen(display_));
    }
    ~X11DisplayBackend() override { XCloseDisplay(display_); }

    std::optional<DisplayMode> current() override {
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root_);
        if (!config) {
            return std::nullopt;
        }
        Rotation rotation = 0;
        const SizeID index = XRRConfigCurrentConfiguration(config, &rotation);
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        std::optional<DisplayMode> mode;
        // With an empty size list even index 0 is out of range, and the result stays empty.
        if (index < count) {
            mode = DisplayMode{sizes[index].width, sizes[index].height, bitsPerPixel(),
                               XRRConfigCurrentRate(config)};
        }
        XRRFreeScreenConfigInfo(config);
        return mode;
    }

    std::vector<DisplayMode> modes() override {
        std::vector<DisplayMode> offered;
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root_);
        if (!config) {
            return offered;
        }
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        for (int i = 0; i < count; ++i) {
            int rateCount = 0;
            short* rates = XRRConfigRates(config, i, &rateCount);
            // A size with 60 and 75 Hz at depth 24 gives four entries: 32 bits at both rates, then
            // 24 bits at both.
            for (int bits : depths()) {
                // A size without listed rates is still offered, with rate 0, which apply() treats
                // as no particular rate.
                if (rateCount == 0) {
                    offered.push_back({sizes[i].width, sizes[i].height, bits, 0});
                }
                for (int r = 0; r < rateCount; ++r) {
                    offered.push_back({sizes[i].width, sizes[i].height, bits, rates[r]});
                }
            }
        }
        XRRFreeScreenConfigInfo(config);
        return offered;
    }

    // RandR has no test-only change; an offered size at our depth is accepted.
    bool accepts(const DisplayMode& mode) override { return sizeIndex(mode) >= 0; }

    bool apply(const DisplayMode& mode) override {
        XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root_);
        if (!config) {
            return false;
        }
        Rotation rotation = 0;
        // Called for the rotation alone, so that the new size keeps the present one.
        XRRConfigCurrentConfiguration(config, &rotation);
        const int index = sizeIndex(mode);
        // Stays a failure when sizeIndex() finds no match, so apply() then returns false without
        // asking the server.
        Status status = RRSetConfigFailed;
        if (index >= 0) {
            status =
                mode.refreshRate > 0
                    ? XRRSetScreenConfigAndRate(display_, config, root_, index, rotation,
                                                static_cast<short>(mode.refreshRate), CurrentTime)
                    : XRRSetScreenConfig(display_, config, root_, index, rotation, CurrentTime);
        }
        XRRFreeScreenConfigInfo(config);
        // Waits until the server has handled the request before the caller goes on.
        XSync(display_, False);
        return status == RRSetConfigSuccess;
    }

private:
    int bitsPerPixel() const { return depth_ == 24 ? 32 : depth_; }
    std::vector<int> depths() const {
        return depth_ == 24 ? std::vector<int>{32, 24} : std::vector<int>{depth_};
    }

    // Gives the position in the server's size list, or -1 when the depth or the size doesn't
    // match. The refresh rate isn't compared, so accepts() answers for size and depth only.
    int sizeIndex(const DisplayMode& mode) {
        bool depthOk = false;
        for (int bits : depths()) {
            depthOk = depthOk || bits == mode.bitsPerPixel;
        }
        if (!depthOk) {
            return -1;
        }
        int found = -1;
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display_, root_)) {
            int count = 0;
            XRRScreenSize* sizes = XRRConfigSizes(config, &count);
            for (int i = 0; i < count && found < 0; ++i) {
                if (sizes[i].width == mode.width && sizes[i].height == mode.height) {
                    found = i;
                }
            }
            XRRFreeScreenConfigInfo(config);
        }
        return found;
    }

    Display* display_;
    Window root_;
    int depth_;
};

} // namespace

std::unique_ptr<container::DisplayBackend> OpenX11DisplayBackend() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        // No backend owns the connection yet, so this path closes it itself.
        XCloseDisplay(display);
        return nullptr;
    }
    return std::make_unique<X11DisplayBackend>(display);
}

} // namespace quarvel::shell
