#pragma once
// The timer object (type 15): runs its action at its interval while its
// page is shown. Ticks never overlap: the clock is off while the action
// runs and goes on again only when the timer is still meant to run, so the
// next interval counts from the end of the action. An interval of 0 never
// fires.

#include "engine/services/media_objects.h"
#include "objects/quarvel_obj.h"

#include <QTimer>
#include <string>

namespace quarvel::objects {

class TQuarvelTimer : public TQuarvelObj, public engine::TimerObject {
public:
    explicit TQuarvelTimer(QWidget* parent);
    void PaintObject(QPainter&) override {} // never seen
    const std::string& TimerAction() const { return MainAction(); }
    bool AutoStart() const { return autoStart_; }
    int Interval() const { return interval_; }
    bool AutoStop() const { return autoStop_; }
    // Meant to run (the clock may be off while the action runs).
    bool Active() const { return active_; }
    // TimerStart: the interval's absolute value, and running.
    void StartTimer(int interval);
    void StopTimer();
    void timerStart(int interval) override { StartTimer(interval); }
    void timerStop() override { StopTimer(); }
    int objectMessage(const ObjectMessage& message) override;

protected:
    bool applyOwnKey(const pubdef::KeyLine& line) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void enableClock();
    void tick();

    QTimer timer_;
    bool autoStart_ = true;
    int interval_ = 1000;
    bool autoStop_ = true;
    bool active_ = false;
};

} // namespace quarvel::objects
