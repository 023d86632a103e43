#pragma once
// The main window's two timers.
//
// `UpdateTimer` (every 1000 ms while UseUpdateTimer is set) refreshes the
// time variables on each tick, and the date variables too when the time of
// day went backwards since the previous tick: midnight passed or the clock
// was set back. A clock-change notice refreshes the date variables at once.
//
// `IdleReturnTimer` (AutoReturn) runs ReturnAction after ReturnTime seconds
// without input and then again every ReturnTime seconds; input, scripts and
// every page shown restart the count. `IdleInputFilter` is the
// application-wide filter that reports input to it.

#include "engine/host.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <string_view>

namespace quarvel::shell {

class UpdateTimer : public QObject {
public:
    using Clock = std::function<engine::LocalDateTime()>;
    // A bracketed variable name ("[TIME]") whose objects should re-read it.
    using Notify = std::function<void(std::string_view variable)>;

    UpdateTimer(Notify notify, Clock clock = {}, QObject* parent = nullptr);

    void start();
    void stop();
    bool isActive() const { return timer_.isActive(); }
    // One tick, as the timer runs it.
    void tick();
    // The system's clock changed: the date variables now.
    void clockChanged();

private:
    Notify notify_;
    Clock clock_;
    QTimer timer_;
    engine::LocalDateTime previous_;
};

class IdleReturnTimer : public QObject {
public:
    // `modalPopupShown`: while a popup palette is shown modally the action
    // is skipped (the count still starts again).
    IdleReturnTimer(std::function<void()> runReturnAction,
                    std::function<bool()> modalPopupShown = {}, QObject* parent = nullptr);

    // Enabled only with AutoReturn and a ReturnAction; the interval is
    // ReturnTime seconds (at least one millisecond).
    void configure(bool autoReturn, int returnTimeSeconds, bool haveReturnAction);
    // Shorter intervals for tests.
    void setIntervalMs(int milliseconds);
    int intervalMs() const { return timer_.interval(); }
    bool enabled() const { return enabled_; }
    bool isActive() const { return timer_.isActive(); }

    void start();
    void stop();
    // Input, a script or a page shown: count from now (only when enabled).
    void restart();
    // The timer's expiry, as the timer runs it.
    void fire();

private:
    std::function<void()> run_;
    std::function<bool()> modalPopup_;
    QTimer timer_;
    bool enabled_ = false;
    bool running_ = false;
};

// Restarts `timer` on every key press, system key press and mouse event the
// application sees. Install it on the application.
class IdleInputFilter : public QObject {
public:
    explicit IdleInputFilter(IdleReturnTimer& timer, QObject* parent = nullptr)
        : QObject(parent), timer_(timer) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IdleReturnTimer& timer_;
};

} // namespace quarvel::shell
