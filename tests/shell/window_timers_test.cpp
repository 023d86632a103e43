// The update timer's variables (with a clock the test sets), the idle-return
// timer's cycle (a few milliseconds instead of seconds), and activation
// actions arriving through the posted message.

#include "gui_app.h"
#include "shell/activation_actions.h"
#include "shell/work_timers.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quarvel;
using namespace quarvel::shell;

// Sets only the time of day and leaves the date at its default, so in these tests midnight shows
// only as a clock that went back.
engine::LocalDateTime At(int hour, int minute, int second) {
    engine::LocalDateTime t;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

TEST(UpdateTimer, TimeEveryTickDateWhenTheClockWentBack) {
    test::GuiApp();
    engine::LocalDateTime now = At(23, 59, 58);
    std::vector<std::string> names;
    // Both callbacks hold references: the test moves the clock by assigning to `now` and reads the
    // announced names from the list.
    UpdateTimer timer([&](std::string_view name) { names.emplace_back(name); },
                      [&] { return now; });
    const std::vector<std::string> time = {"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]", "[SECOND]"};
    std::vector<std::string> timeAndDate = time;
    for (const char* date :
         {"[DATESHORT]", "[DATELONG]", "[MONTH]", "[MONTHNUM]", "[DAY]", "[DAYNUM]", "[YEAR]"}) {
        timeAndDate.emplace_back(date);
    }
    struct Step {
        engine::LocalDateTime clock;
        bool clockChangeNotice;
        std::vector<std::string> expected;
    };
    // Each step is compared with the one before it: 0:00:00 is earlier than 23:59:59, so the date
    // names follow the time names. The last step moves forward by five seconds and gets them only
    // because of the notice.
    const Step steps[] = {
        {At(23, 59, 59), false, time},
        {At(0, 0, 0), false, timeAndDate}, // midnight
        {At(0, 0, 1), false, time},
        {At(0, 0, 0), false, timeAndDate}, // clock set back a second
        {At(12, 0, 0), false, time},       // set forward: only the time
        {At(12, 0, 5), true, timeAndDate}, // the system said its clock changed
    };
    timer.start();
    for (const Step& step : steps) {
        // Also drops anything that start() announced before the first step.
        names.clear();
        now = step.clock;
        if (step.clockChangeNotice) {
            timer.clockChanged();
        } else {
            // Called directly, and the loop processes no events, so real timer ticks cannot mix
            // with the steps.
            timer.tick();
        }
        EXPECT_EQ(names, step.expected) << step.clock.hour << ":" << step.clock.second;
    }
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}

// Waits until `done` holds or `ms` pass, processing events.
template <typename Done>
bool WaitFor(Done done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QTest::qWait(2);
    }
    // Asks once more, so a condition that came true during the last wait still counts.
    return done();
}

TEST(IdleReturnTimer, EnabledOnlyWithAutoReturnAndAnAction) {
    struct Case {
        bool autoReturn;
        int seconds;
        bool haveAction;
        bool enabled;
        int intervalMs;
    };
    // Seconds become milliseconds: 30 gives 30000. For 5000000 the product is 5000000000, beyond a
    // 32-bit int, so it must be limited before it is stored in one. The interval is set even when
    // the timer is not enabled.
    const Case cases[] = {
        {true, 30, true, true, 30000},           {true, 30, false, false, 30000},
        {false, 30, true, false, 30000},         {true, 0, true, true, 1}, // never a zero interval
        {true, 5000000, true, true, 2147483647}, // capped at what a timer holds
    };
    for (const Case& c : cases) {
        IdleReturnTimer timer([] {});
        timer.configure(c.autoReturn, c.seconds, c.haveAction);
        EXPECT_EQ(timer.enabled(), c.enabled) << c.seconds;
        EXPECT_EQ(timer.intervalMs(), c.intervalMs) << c.seconds;
        // Starting a timer that is not enabled must leave it inactive.
        timer.start();
        EXPECT_EQ(timer.isActive(), c.enabled);
    }
}

TEST(IdleReturnTimer, RunsAfterTheIntervalAndAgainEveryIntervalUntilStopped) {
    test::GuiApp();
    int runs = 0;
    IdleReturnTimer timer([&] { ++runs; });
    timer.configure(true, 1, true);
    // Must come after configure(), which sets the interval from its seconds.
    timer.setIntervalMs(20);
    timer.start();
    ASSERT_TRUE(WaitFor([&] { return runs >= 3; }, 5000));
    EXPECT_TRUE(timer.isActive()); // started again after each run
    timer.stop();
    const int stoppedAt = runs;
    // Three intervals of 20 ms, long enough for a timer that was still running to show up.
    QTest::qWait(60);
    EXPECT_EQ(runs, stoppedAt);
}

TEST(IdleReturnTimer, InputRestartsTheCountAndAModalPopupSkipsTheAction) {
    test::GuiApp();
    int runs = 0;
    bool popup = false;
    IdleReturnTimer timer([&] { ++runs; }, [&] { return popup; });
    timer.configure(true, 1, true);
    // The loop below lasts at least 20 x 20 = 400 ms, twice this interval, so the action would run
    // if input did not restart the count.
    timer.setIntervalMs(200);
    IdleInputFilter filter(timer);
    QWidget target;
    target.installEventFilter(&filter);
    timer.start();
    // Input every 20 ms keeps the action from running.
    for (int i = 0; i < 20; ++i) {
        QTest::qWait(20);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
    }
    EXPECT_EQ(runs, 0);
    // Scripts and shown pages restart it the same way; restart before start
    // does not start it.
    timer.stop();
    timer.restart();
    EXPECT_FALSE(timer.isActive());

    popup = true;
    timer.start();
    // Calls the timeout by hand instead of waiting 200 ms. With the popup open the action is
    // skipped, but the count still starts again.
    timer.fire();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(timer.isActive()); // counting again
    popup = false;
    timer.fire();
    EXPECT_EQ(runs, 1);
}

TEST(ActivationActions, PostedAfterPendingEventsAndNotDuringTheFirstPaint) {
    test::GuiApp();
    QWidget window;
    bool firstPaint = true;
    std::vector<std::string> log;
    ActivationHost host;
    host.haveActivateAction = true;
    // Without this action, losing activation must still reach the plug-ins but run nothing.
    host.haveDeactivateAction = false;
    host.firstPaintPending = [&] { return firstPaint; };
    host.pluginEvent = [&](int event) { log.push_back("plug-in " + std::to_string(event)); };
    host.runAction = [&](int which) { log.push_back("action " + std::to_string(which)); };
    ActivationActions actions(&window, host);

    // sendEvent delivers at once, so whatever is missing from the log right after it was put in
    // the queue.
    auto send = [&](QEvent::Type type) {
        QEvent event(type);
        QCoreApplication::sendEvent(&window, &event);
    };
    // While the first paint is pending, neither the plug-ins nor the action may hear of the
    // activation, even after the queue has run.
    send(QEvent::WindowActivate);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.empty());

    firstPaint = false;
    send(QEvent::WindowActivate);
    EXPECT_EQ(log, (std::vector<std::string>{"plug-in 4"})); // the action waits for the queue
    QCoreApplication::processEvents();
    send(QEvent::WindowDeactivate);
    QCoreApplication::processEvents();
    // Activation reaches the plug-ins as 4 and runs action 0; deactivation reaches them as 3, with
    // no action after it.
    EXPECT_EQ(log, (std::vector<std::string>{"plug-in 4", "action 0", "plug-in 3"}));
}

} // namespace
