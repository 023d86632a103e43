#pragma once
// ActivateAction and DeactivateAction: the main window's activation and
// deactivation post a message to the window's own queue, and the action
// runs when it arrives, after the pending events. Activation during the
// first paint is passed on untouched. A topmost window re-asserts its place
// when it is activated.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace quarvel::shell {

// The posted message: 0 runs ActivateAction, 1 DeactivateAction.
class ActivationEvent : public QEvent {
public:
    static QEvent::Type type();
    explicit ActivationEvent(int which) : QEvent(type()), which_(which) {}
    int which() const { return which_; }

private:
    int which_;
};

struct ActivationHost {
    int windowOrder = 0;
    bool haveActivateAction = false;
    bool haveDeactivateAction = false;
    std::function<bool()> firstPaintPending;
    // Plug-in events 4 (activated) and 3 (deactivated).
    std::function<void(int pluginEvent)> pluginEvent;
    // Runs ActivateAction (0) or DeactivateAction (1).
    std::function<void(int which)> runAction;
    std::function<void()> processPendingEvents;
};

class ActivationActions : public QObject {
public:
    ActivationActions(QWidget* window, ActivationHost host);
    ActivationHost& host() { return host_; }
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void customEvent(QEvent* event) override;

private:
    QPointer<QWidget> window_;
    ActivationHost host_;
};

} // namespace quarvel::shell
