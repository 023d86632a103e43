/*
 * Checks when a message pump delivers Qt events posted to an object that counts them. One pump and
 * one counter go through all stages in order, so the expected count builds up: 0, 1, 2, 2, 3.
 * Posting alone does not make the pump deliver early; NotePosted does.
 */
#include "engine/qt_message_pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace quarvel::engine {
namespace {

class Counter : public QObject {
public:
    int events = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) {
            return QObject::event(e);
        }
        ++events;
        return true;
    }
};

QCoreApplication& Application() {
    // QCoreApplication keeps references to argc and argv, so they are static and outlive this
    // call.
    static int argc = 1;
    static char name[] = "pump_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

TEST(QtMessagePump, PostedWorkIsSeenAtTheNextLineOtherWorkWithinTheInterval) {
    Application();
    QtMessagePump pump;
    pump.setInterval(std::chrono::hours(1));
    pump.pumpNow();
    Counter counter;

    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    for (int line = 0; line < 100; ++line) {
        pump.pump(PumpMode::All);
    }
    EXPECT_EQ(counter.events, 0) << "not due yet and nothing noted";

    QtMessagePump::NotePosted();
    pump.pump(PumpMode::All);
    EXPECT_EQ(counter.events, 1) << "noted work runs before the next line";

    pump.setInterval(std::chrono::microseconds(1));
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The 1 ms sleep outlasts the 1 µs interval; delivery may come at any of these 16 pumps, not
    // necessarily the first.
    for (int line = 0; line < 16; ++line) {
        pump.pump(PumpMode::All);
    }
    EXPECT_EQ(counter.events, 2) << "due after the interval";

    QtMessagePump::NotePosted();
    QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
    // Even noted work stays queued in this mode, until pumpNow delivers it.
    pump.pump(PumpMode::EscOnly);
    EXPECT_EQ(counter.events, 2) << "nothing is processed while suspended";
    pump.pumpNow();
    EXPECT_EQ(counter.events, 3);
}

} // namespace
} // namespace quarvel::engine
