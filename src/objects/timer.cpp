/*
 * Runs an action again and again by means of a single-shot clock that is armed anew after the
 * action returns. Showing the page or StartTimer marks the timer active and arms the clock; tick
 * raises the event and then looks at that mark to decide whether to go on. Leaving the page or
 * StopTimer clears it.
 */
#include "objects/timer.h"

#include "objects/object_factory.h"

#include <cstdlib>

namespace quarvel::objects {

using pubdef::Key;
using pubdef::KeyLine;

namespace {

using E = ObjectEvent;
using H = ActionHandler;

constexpr int kTimerSize = 32;

const ObjectClassRegistration kTimer({
    .type = ObjectType::Timer,
    .name = "TQuarvelTimer",
    .make = MakeObject<TQuarvelTimer>,
    .events = Wire({{E::Timer, H::RunClickAction}}),
});

} // namespace

TQuarvelTimer::TQuarvelTimer(QWidget* parent) : TQuarvelObj(parent) {
    acceptKeys(KeyGroup::ObjAction);
    // Always 32 by 32 pixels and invisible.
    resize(kTimerSize, kTimerSize);
    setNeverShown();
    timer_.setSingleShot(true); // each tick re-arms after its action
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

void TQuarvelTimer::enableClock() {
    // An interval of 0 never fires (a 0-ms clock would spin).
    if (interval_ > 0) {
        // Starting a QTimer that already runs restarts it, so a second call begins the interval
        // afresh.
        timer_.start(interval_);
    } else {
        timer_.stop();
    }
}

void TQuarvelTimer::tick() {
    timer_.stop();
    raiseEvent(ObjectEvent::Timer);
    // Read after the event, because the action may have called StopTimer; active_ is then false
    // and the clock stays off.
    if (active_) {
        enableClock();
    }
}

void TQuarvelTimer::StartTimer(int interval) {
    timer_.stop();
    // std::abs cannot represent the positive of INT32_MIN, so that value becomes INT32_MAX; -500
    // simply becomes 500.
    interval_ = interval == INT32_MIN ? INT32_MAX : std::abs(interval);
    active_ = true;
    enableClock();
}

void TQuarvelTimer::StopTimer() {
    timer_.stop();
    active_ = false;
}

int TQuarvelTimer::objectMessage(const ObjectMessage& message) {
    if (message.id == OM_PAGESHOWN && message.wParam == 0 && autoStart_) {
        active_ = true;
        enableClock();
    } else if (message.id == OM_PAGELEAVE && autoStop_) {
        StopTimer();
    }
    return TQuarvelObj::objectMessage(message);
}

void TQuarvelTimer::resizeEvent(QResizeEvent* event) {
    TQuarvelObj::resizeEvent(event);
    // The resize below brings another resize event; that one finds 32 by 32 and ends the
    // recursion.
    if (width() != kTimerSize || height() != kTimerSize) {
        resize(kTimerSize, kTimerSize);
    }
}

bool TQuarvelTimer::applyOwnKey(const KeyLine& line) {
    switch (line.number) {
    case Key::AutoStart:
        autoStart_ = line.boolean;
        return true;
    case Key::Interval:
        // Stores the interval without touching the clock; it counts from the next enableClock.
        interval_ = line.integer == INT32_MIN ? INT32_MAX : std::abs(line.integer);
        return true;
    case Key::AutoStop:
        autoStop_ = line.boolean;
        return true;
    case Key::W:
    case Key::H:
    case Key::Visible:
        return true; // size and visibility are fixed
    default:
        return TQuarvelObj::applyOwnKey(line);
    }
}

} // namespace quarvel::objects
