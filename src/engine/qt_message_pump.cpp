#include "engine/qt_message_pump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace quarvel::engine {

std::atomic<bool> QtMessagePump::posted_{false};

void QtMessagePump::pump(PumpMode mode) {
    if (mode != PumpMode::All) {
        return;
    }
    if (!posted_.load(std::memory_order_relaxed)) {
        // The clock is read every 16th line only: a line takes well under a
        // microsecond when it does little.
        if ((++calls_ & 15u) != 0) {
            return;
        }
        if (std::chrono::steady_clock::now() - last_ < interval_) {
            return;
        }
    }
    pumpNow();
}

void QtMessagePump::pumpNow() {
    posted_.store(false, std::memory_order_relaxed);
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    last_ = std::chrono::steady_clock::now();
}

} // namespace quarvel::engine
