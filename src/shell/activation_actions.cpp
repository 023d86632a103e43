/*
 * Watches the main window's events, tells the plug-ins of a change at once and defers the script
 * action by posting an ActivationEvent to this same object. customEvent receives it on a later
 * turn of the event loop, drains what is pending and only then runs the action. Both halves work
 * from host_.
 */
#include "shell/activation_actions.h"

#include <QCoreApplication>
#include <QWidget>

namespace quarvel::shell {

QEvent::Type ActivationEvent::type() {
    // registerEventType hands out a new number on each call, so the static keeps one for the whole
    // process; otherwise customEvent would not recognise what eventFilter posted.
    static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
    return registered;
}

ActivationActions::ActivationActions(QWidget* window, ActivationHost host)
    : QObject(window), window_(window), host_(std::move(host)) {
    // customEvent calls this hook without testing it, so an empty one is filled here.
    if (!host_.processPendingEvents) {
        host_.processPendingEvents = [] { QCoreApplication::processEvents(); };
    }
    window->installEventFilter(this);
}

bool ActivationActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ ||
        (event->type() != QEvent::WindowActivate && event->type() != QEvent::WindowDeactivate)) {
        return QObject::eventFilter(watched, event);
    }
    if (host_.firstPaintPending && host_.firstPaintPending()) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::WindowActivate) {
        if (host_.windowOrder == 1 && window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            window_->raise();
        }
        if (host_.pluginEvent) {
            host_.pluginEvent(4);
        }
        if (host_.haveActivateAction) {
            QCoreApplication::postEvent(this, new ActivationEvent(0));
        }
    } else {
        if (host_.pluginEvent) {
            host_.pluginEvent(3);
        }
        if (host_.haveDeactivateAction) {
            QCoreApplication::postEvent(this, new ActivationEvent(1));
        }
    }
    return QObject::eventFilter(watched, event);
}

void ActivationActions::customEvent(QEvent* event) {
    if (event->type() != ActivationEvent::type()) {
        return;
    }
    const int which = static_cast<ActivationEvent*>(event)->which();
    host_.processPendingEvents();
    if (host_.runAction) {
        host_.runAction(which);
    }
}

} // namespace quarvel::shell
