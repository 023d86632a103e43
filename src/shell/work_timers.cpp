/*
 * Both timers drive callbacks handed to their constructors: one compares successive clock readings
 * and passes on the variable names the engine returns for them, the other runs an action once its
 * interval has passed without a restart. UpdateTimer shares previous_ between start(), tick() and
 * clockChanged(), each of which leaves its own reading there for the next comparison.
 * IdleReturnTimer is a single shot that fire() arms again for as long as running_ stays set.
 */
#include "shell/work_timers.h"

#include "engine/variable_refresh.h"

#include <QDateTime>
#include <QEvent>
#include <algorithm>
#include <limits>

namespace quarvel::shell {
UpdateTimer::UpdateTimer(Notify notify, Clock clock, QObject* parent)
    : QObject(parent), notify_(std::move(notify)), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] {
            const QDateTime now = QDateTime::currentDateTime();
            const QTime time = now.time();
            engine::LocalDateTime local;
            local.hour = time.hour();
            local.minute = time.minute();
            local.second = time.second();
            local.millisecond = time.msec();
            return local;
        };
    }
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void UpdateTimer::start() {
    // The reading is renewed on every start, so the first tick doesn't compare with a time from
    // before a stop.
    previous_ = clock_();
    timer_.start();
}

void UpdateTimer::stop() {
    timer_.stop();
}

void UpdateTimer::tick() {
    const engine::LocalDateTime now = clock_();
    for (std::string_view name : engine::ClockTickVariables(previous_, now)) {
        notify_(name);
    }
    previous_ = now;
}

void UpdateTimer::clockChanged() {
    // As a tick after the clock went back: the time and the date variables.
    engine::LocalDateTime latest;
    // No time of day is later than this, so a reading such as 08:15:00.000 compares as earlier
    // whatever previous_ held.
    latest.hour = 23;
    latest.minute = 59;
    latest.second = 59;
    latest.millisecond = 999;
    const engine::LocalDateTime now = clock_();
    for (std::string_view name : engine::ClockTickVariables(latest, now)) {
        notify_(name);
    }
    previous_ = now;
}

IdleReturnTimer::IdleReturnTimer(std::function<void()> runReturnAction,
                                 std::function<bool()> modalPopupShown, QObject* parent)
    : QObject(parent), run_(std::move(runReturnAction)), modalPopup_(std::move(modalPopupShown)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
}

void IdleReturnTimer::configure(bool autoReturn, int returnTimeSeconds, bool haveReturnAction) {
    enabled_ = autoReturn && haveReturnAction;
    // QTimer takes an int of milliseconds; longer times are capped there.
    const long long ms = static_cast<long long>(returnTimeSeconds) * 1000;
    // 3,000,000 seconds make 3,000,000,000 ms, which becomes 2,147,483,647; zero and negative
    // times become 1 ms.
    setIntervalMs(static_cast<int>(std::clamp<long long>(ms, 1, std::numeric_limits<int>::max())));
}

void IdleReturnTimer::setIntervalMs(int milliseconds) {
    timer_.setInterval(std::max(1, milliseconds));
}

void IdleReturnTimer::start() {
    if (enabled_) {
        running_ = true;
        timer_.start();
    }
}

void IdleReturnTimer::stop() {
    running_ = false;
    timer_.stop();
}

void IdleReturnTimer::restart() {
    // Without running_, input could begin a count before start() or after stop().
    if (enabled_ && running_) {
        timer_.start();
    }
}

void IdleReturnTimer::fire() {
    // A direct call may come while a count is pending; it must not expire during the action.
    timer_.stop();
    if (!modalPopup_ || !modalPopup_()) {
        run_();
    }
    // The action may have stopped the timers (it closed the window).
    if (running_) {
        timer_.start();
    }
}

bool IdleInputFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        timer_.restart();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quarvel::shell
