/*
 * Covers the choice of a display mode from a list and the switching to it and back.
 * FindDisplayMode is tested as a plain look-up, while DisplayModeSwitch is run against a fake
 * backend that records every applied mode in an event list shared with the test. The order of
 * those events shows that the blanking callback runs before the first switch and that restoring
 * returns to the mode found at the start.
 */
#include "container/display_mode.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using quarvel::container::DisplayBackend;
using quarvel::container::DisplayMode;
using quarvel::container::DisplayModeSwitch;
using quarvel::container::FindDisplayMode;

TEST(DisplayMode, FindsTheSizeAtTheDepthOrLower) {
    const std::vector<DisplayMode> offered = {
        {640, 480, 8, 60},
        {800, 600, 16, 60},
        {800, 600, 16, 75},
        {1024, 768, 32, 60},
    };
    struct Case {
        int width, height, bits, rate;
        std::optional<DisplayMode> found;
    };
    // A rate of 0 accepts any rate and takes the first fitting entry, so 800 by 600 at 16 bits
    // gives the 60 Hz mode, listed before the 75 Hz one. A rate that is given must match exactly:
    // 85 finds nothing.
    const Case cases[] = {
        {800, 600, 16, 0, DisplayMode{800, 600, 16, 60}},
        {800, 600, 16, 75, DisplayMode{800, 600, 16, 75}},
        // 32 bits asked, only 16-bit modes of that size: 24 is tried, then 16.
        {800, 600, 32, 0, DisplayMode{800, 600, 16, 60}},
        {640, 480, 24, 0, DisplayMode{640, 480, 8, 60}},
        {800, 600, 8, 0, std::nullopt}, // never a deeper mode
        {800, 600, 16, 85, std::nullopt},
        {1280, 1024, 32, 0, std::nullopt},
        {1024, 768, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.bits));
        EXPECT_EQ(FindDisplayMode(offered, c.width, c.height, c.bits, c.rate), c.found);
    }
}

// Applying a mode also updates what current() reports, as a real display would. The event list is
// borrowed and must outlive the fake.
class FakeDisplay : public DisplayBackend {
public:
    DisplayMode now{1024, 768, 32, 60};
    std::vector<DisplayMode> offered{{1024, 768, 32, 60}, {800, 600, 32, 60}, {640, 480, 16, 60}};
    // Makes accepts() turn down every mode; apply() does not look at it.
    bool refuse = false;
    std::vector<std::string>* log;

    explicit FakeDisplay(std::vector<std::string>* events) : log(events) {}
    std::optional<DisplayMode> current() override { return now; }
    std::vector<DisplayMode> modes() override { return offered; }
    bool accepts(const DisplayMode&) override { return !refuse; }
    bool apply(const DisplayMode& mode) override {
        log->push_back("apply " + std::to_string(mode.width));
        now = mode;
        return true;
    }
};

TEST(DisplayMode, SwitchesBehindTheBlankScreenAndRestoresTheFirstMode) {
    std::vector<std::string> events;
    auto display = std::make_unique<FakeDisplay>(&events);
    // The switch takes ownership of the backend, so this plain pointer is kept to look at the fake
    // later. It is valid as long as the switch holds the backend.
    FakeDisplay* fake = display.get();
    DisplayModeSwitch modes(std::move(display));

    ASSERT_TRUE(modes.change(800, 600, 32, 0, [&] { events.push_back("blank"); }));
    // After this second change the current mode is 800 by 600, yet restore() must go back to 1024
    // by 768: the mode to restore is remembered at the first change only.
    ASSERT_TRUE(modes.change(640, 480, 16));
    EXPECT_TRUE(modes.changed());
    modes.restore();
    EXPECT_FALSE(modes.changed());
    EXPECT_EQ(fake->now, (DisplayMode{1024, 768, 32, 60}));
    EXPECT_EQ(events, (std::vector<std::string>{"blank", "apply 800", "apply 640", "apply 1024"}));
    modes.restore(); // nothing left to restore
    EXPECT_EQ(events.size(), 4u);
}

TEST(DisplayMode, AnUnavailableModeChangesNothing) {
    std::vector<std::string> events;
    auto display = std::make_unique<FakeDisplay>(&events);
    display->refuse = true;
    DisplayModeSwitch refused(std::move(display));
    // The mode is offered but refused, so the callback must not run either; a blank screen without
    // a switch would show up as an event.
    EXPECT_FALSE(refused.change(800, 600, 32, 0, [&] { events.push_back("blank"); }));
    EXPECT_FALSE(refused.change(1280, 1024, 32));
    refused.restore();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(refused.reason().empty());

    DisplayModeSwitch none; // no way to switch: only recorded
    EXPECT_FALSE(none.change(800, 600, 16));
    // The request is kept even though there is no backend to carry it out.
    ASSERT_TRUE(none.requested().has_value());
    EXPECT_EQ(none.requested()->width, 800);
    EXPECT_FALSE(none.reason().empty());
}

} // namespace
